# Cross build for Debian's i386 with i686-linux-gnu-g++; tests run under qemu-i386-static
# (tests/cross/run i386 builds, fetches the target's libraries and tests).
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
pelmora_cross(i686-linux-gnu i386-linux-gnu i386 i686)
