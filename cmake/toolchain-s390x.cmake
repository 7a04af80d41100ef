# Cross build for Debian's s390x with s390x-linux-gnu-g++; tests run under qemu-s390x-static
# (tests/cross/run s390x builds, fetches the target's libraries and tests).
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
pelmora_cross(s390x-linux-gnu s390x-linux-gnu s390x s390x)
