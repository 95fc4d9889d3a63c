# Cross build for 64-bit Arm: Debian's cross compiler, the arm64 libraries of the same
# release installed beside the native ones (multiarch), and qemu-user to run what is built.
# CTest runs every test binary through the emulator, so no binfmt set-up is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# find_package looks in /usr/lib/aarch64-linux-gnu, where the arm64 libraries are.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross compiler's own C and C++ runtime lives under /usr/aarch64-linux-gnu; the
# emulator looks there first and falls back to the machine's paths for the rest.
find_program(BALLSIM_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BALLSIM_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
