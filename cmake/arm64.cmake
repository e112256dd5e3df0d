# Cross-compiling for 64-bit ARM Debian (arm64) on an amd64 Debian machine, with the cross
# compiler of crossbuild-essential-arm64 and the :arm64 twins of the libraries, installed side by
# side with the machine's own (multiarch; scripts/deps.sh lists them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and CMake packages are found in /usr/lib/aarch64-linux-gnu, beside the amd64 ones in
# /usr/lib/x86_64-linux-gnu; headers and programs (moc, rcc, gzip) are shared.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# ctest runs the test programs through the user-mode emulator (qemu-user-static).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
