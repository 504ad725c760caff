# Windows CE on MIPS processors: little-endian MIPS II code for the o32
# calling convention (the caller keeps 16 bytes for the register arguments,
# as Windows CE expects), no position-independent calls, no small-data
# register, soft float, 16-bit wchar_t. Linked as ELF at the Windows CE image
# base and written out as PE by vxpe.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(VX_CE_PROCESSOR MIPS)
set(VX_CE_ELF ON)
set(VX_CE_OBJDUMP mipsel-linux-gnu-objdump)
set(VX_CE_CPU_FLAGS -march=mips2 -mabi=32 -EL -mno-abicalls -mno-shared -fno-pic -G0
    -msoft-float -fshort-wchar -fno-short-enums
    -isystem ${CMAKE_CURRENT_LIST_DIR}/../elf/mips-include)
set(VX_CE_LINK_FLAGS -static -Wl,--build-id=none)
# Debian's support library for this compiler is MIPS32 Release 2 code: the
# runtime brings its own integer helpers and links no support library.
set(VX_CE_EXTRA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../support/IntegerHelpers.cpp)
set(VX_CE_NO_LIBGCC ON)
# MIPS code is the largest: optimised as one whole at link time, the image
# stays within 64 KiB.
set(VX_CE_LTO ON)
