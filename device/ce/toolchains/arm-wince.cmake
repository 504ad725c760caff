# Windows CE on ARM processors: the bare-metal ARM compiler in ARM mode for
# ARMv4 (StrongARM and later; no Thumb), soft float, 16-bit wchar_t and
# int-sized enums as the device's libraries have them. Linked as ELF at the
# Windows CE image base and written out as PE by vxpe; --fix-v4bx turns the
# "bx lr" of the compiler's support library into "mov pc, lr", which ARMv4
# has. The compiler's calling convention (AAPCS) and the device's agree for
# what the runtime passes to COREDLL and takes back: 32-bit words in r0-r3,
# then on the stack. They differ for 64-bit arguments (AAPCS puts them in an
# even register pair, Windows CE does not), which no COREDLL call here takes.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(VX_CE_PROCESSOR ARM)
set(VX_CE_ELF ON)
set(VX_CE_OBJDUMP arm-none-eabi-objdump)
set(VX_CE_CPU_FLAGS -march=armv4 -marm -mfloat-abi=soft -fshort-wchar -fno-short-enums)
set(VX_CE_LINK_FLAGS -Wl,--fix-v4bx -Wl,--no-wchar-size-warning -Wl,--no-enum-size-warning)
