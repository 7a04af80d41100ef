# Cross build for Debian's arm64 with aarch64-linux-gnu-g++; tests run under qemu-aarch64-static
# (tests/cross/run arm64 builds, fetches the target's libraries and tests).
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
pelmora_cross(aarch64-linux-gnu aarch64-linux-gnu aarch64 aarch64)
