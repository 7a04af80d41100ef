# What the cross toolchain files share: Debian's cross g++ for one target, the target's
# libraries unpacked into a folder of their own (tests/cross/sysroot fetches them), and
# the target's programs run under qemu-user with the cross compiler's C library.
#   pelmora_cross(TRIPLET MULTIARCH QEMU-NAME PROCESSOR): the compiler's prefix, Debian's
#   folder name for the target's libraries (they differ for i386 only), qemu's name for it.
macro(pelmora_cross triplet multiarch qemu processor)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
  set(CMAKE_CXX_COMPILER ${triplet}-g++)
  # The target's libraries: <build>/sysroot unless PELMORA_SYSROOT names another folder.
  if(NOT PELMORA_SYSROOT)
    set(PELMORA_SYSROOT ${CMAKE_BINARY_DIR}/sysroot)
  endif()
  set(PELMORA_SYSROOT ${PELMORA_SYSROOT} CACHE PATH "The target's libraries, unpacked")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELMORA_SYSROOT)
  set(CMAKE_FIND_ROOT_PATH ${PELMORA_SYSROOT} /usr/${triplet})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${PELMORA_SYSROOT}/usr/include")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${PELMORA_SYSROOT}/usr/lib/${multiarch}")
  # The cross compiler's C library is the target's root for qemu's dynamic loader.
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static -L /usr/${triplet})
endmacro()
