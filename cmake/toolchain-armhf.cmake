# Cross build for the instrument's controller (ARM Cortex-A8, Linux, hard
# float) with Debian's armhf cross compiler (crossbuild-essential-armhf)
# against the sysroot that scripts/make-armhf-sysroot.sh makes.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake \
#         [-DDETECTOR_ARMHF_SYSROOT=<folder>] -DDETECTOR_DEVICE_BUILD=ON
# Code generation (moc, uic, rcc) runs the host's Qt tools; tests run under
# qemu's user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DETECTOR_ARMHF_TRIPLET arm-linux-gnueabihf)

if(NOT DETECTOR_ARMHF_SYSROOT)
  get_filename_component(DETECTOR_ARMHF_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-armhf-sysroot" ABSOLUTE)
endif()
set(DETECTOR_ARMHF_SYSROOT "${DETECTOR_ARMHF_SYSROOT}" CACHE PATH "armhf sysroot folder")
if(NOT EXISTS "${DETECTOR_ARMHF_SYSROOT}/usr/include/${DETECTOR_ARMHF_TRIPLET}")
  message(FATAL_ERROR "No armhf sysroot in ${DETECTOR_ARMHF_SYSROOT}: run scripts/make-armhf-sysroot.sh")
endif()
# try_compile projects read this file again: hand them the sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DETECTOR_ARMHF_SYSROOT DETECTOR_ARMHF_QEMU)

set(CMAKE_SYSROOT "${DETECTOR_ARMHF_SYSROOT}")
set(CMAKE_C_COMPILER ${DETECTOR_ARMHF_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DETECTOR_ARMHF_TRIPLET}-g++)
set(CMAKE_C_LIBRARY_ARCHITECTURE ${DETECTOR_ARMHF_TRIPLET})
set(CMAKE_CXX_LIBRARY_ARCHITECTURE ${DETECTOR_ARMHF_TRIPLET})

# ARMv7-A with NEON and hardware floating point: the Cortex-A8.
set(DETECTOR_ARMHF_CPU_FLAGS "-mcpu=cortex-a8 -mfpu=neon -mfloat-abi=hard")
set(CMAKE_C_FLAGS_INIT "${DETECTOR_ARMHF_CPU_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${DETECTOR_ARMHF_CPU_FLAGS}")

# Libraries, headers and CMake packages from the sysroot only; programs
# (pkg-config, the Qt tools) from the host.
set(CMAKE_FIND_ROOT_PATH "${DETECTOR_ARMHF_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${DETECTOR_ARMHF_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${DETECTOR_ARMHF_SYSROOT}/usr/lib/${DETECTOR_ARMHF_TRIPLET}/pkgconfig:${DETECTOR_ARMHF_SYSROOT}/usr/lib/pkgconfig:${DETECTOR_ARMHF_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# moc, uic and rcc of the host's Qt 5 (same 5.15 as the sysroot's); the
# sysroot's own are ARM programs. cmake/DetectorDependencies.cmake binds them.
set(DETECTOR_HOST_QT_BINDIR /usr/lib/qt5/bin CACHE PATH "The host's Qt 5 code generators")

# CTest runs the ARM test programs through qemu's user-mode emulation, as a
# Cortex-A8, with the sysroot as the root of their libraries, plugins and
# fonts. QProcess needs qemu 8 or later (clone with CLONE_PIDFD):
# scripts/build-arm.sh passes one from Debian's backports.
set(DETECTOR_ARMHF_QEMU /usr/bin/qemu-arm-static CACHE FILEPATH "qemu-arm user-mode emulator")
set(CMAKE_CROSSCOMPILING_EMULATOR "${DETECTOR_ARMHF_QEMU}" -cpu cortex-a8 -L "${DETECTOR_ARMHF_SYSROOT}")
