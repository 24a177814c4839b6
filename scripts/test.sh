#!/bin/sh
# Installs what is needed, builds everything and runs every test:
#  1. the host build: unit, widget and end-to-end tests through CTest;
#  2. a clang build with AddressSanitizer, LeakSanitizer and
#     UndefinedBehaviorSanitizer that runs the same tests again and each fuzz
#     target for a fixed number of executions (sanitizer options and the leak
#     suppressions for Qt's own plugins come from cmake/DetectorTesting.cmake).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Compilations are reused from earlier runs in any folder this tree is cloned
# to: paths are taken relative to it, and its name is left out of the key.
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1

scripts/build.sh build
ctest --test-dir build --output-on-failure -j2

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDETECTOR_BUILD_FUZZ=ON -DDETECTOR_SANITIZE=ON \
    -DDETECTOR_BUILD_TESTS=ON -DDETECTOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target all fuzz_all
ctest --test-dir build-fuzz --output-on-failure -j2
