/* The C library headers of the MIPS cross compiler name a file per ABI
   listing the functions that C library lacks. The device runtime uses none
   of that library's functions, so for the soft-float ABI the list is empty. */
