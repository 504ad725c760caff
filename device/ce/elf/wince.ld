/* The device runtime as GNU ld links it for ARM, MIPS and SH: the sections
   at the Windows CE image base, each on pages of its own after the page the
   PE headers take, so that vxpe can write them out as PE sections as they
   stand. The import slots come last: vxpe puts the import directory after
   them. */
ENTRY(WinMainCRTStartup)

SECTIONS
{
  . = 0x10000 + 0x1000;
  .text : {
    *(.text.WinMainCRTStartup)
    *(.text .text.* .gnu.linkonce.t.*)
    *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
  }
  . = ALIGN(0x1000);
  .rdata : {
    *(.rodata .rodata.* .gnu.linkonce.r.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  . = ALIGN(0x1000);
  .data : {
    *(.data .data.* .gnu.linkonce.d.*)
    *(.sdata .sdata.* .lit4 .lit8)
    *(.sbss .sbss.* .scommon)
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
  }
  . = ALIGN(0x1000);
  /* One import address table per library, each ending with a zero word;
     a slot no code uses is dropped with its thunk (--gc-sections). */
  .idata : {
    *(SORT(.vxiat.COREDLL.*))
    KEEP(*(.vxiatend.COREDLL))
    *(SORT(.vxiat.COMMCTRL.*))
    KEEP(*(.vxiatend.COMMCTRL))
  }
  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.ARM.exidx*) *(.ARM.extab*) *(.eh_frame*)
    *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.gnu.attributes) *(.mdebug.*)
    *(.fini_array*) *(.ctors) *(.dtors)
  }
}
