# Windows CE on X86 processors: mingw-w64's i686 compiler, code for the i486,
# a PE image with the Windows CE GUI subsystem linked straight by GNU ld.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i486)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(VX_CE_PROCESSOR X86)
set(VX_CE_DLLTOOL i686-w64-mingw32-dlltool)
set(VX_CE_CPU_FLAGS -march=i486 -mtune=i486)
# The subsystem version is set again for each platform when the runtime
# images are made (3.00, or 4.20 for Windows Mobile 2003). The entry point
# takes WinMain's arguments.
set(VX_CE_LINK_FLAGS -Wl,--subsystem,wince:4.20 -Wl,-e,_WinMainCRTStartup
    -Wl,--image-base,0x10000 -Wl,--dynamicbase -Wl,--enable-reloc-section
    -Wl,--disable-nxcompat)
