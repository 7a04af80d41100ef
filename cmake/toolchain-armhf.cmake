# Cross build for Debian's armhf with arm-linux-gnueabihf-g++; tests run under qemu-arm-static
# (tests/cross/run armhf builds, fetches the target's libraries and tests).
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
pelmora_cross(arm-linux-gnueabihf arm-linux-gnueabihf arm armv7l)
