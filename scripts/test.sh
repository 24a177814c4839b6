#!/bin/sh
# Installs what is needed, builds everything and runs every test:
#  1. the host build: unit, widget and end-to-end tests through CTest;
#  2. a clang build with AddressSanitizer and UndefinedBehaviorSanitizer that
#     runs each fuzz target for a fixed number of executions.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDETECTOR_BUILD_FUZZ=ON -DDETECTOR_SANITIZE=ON \
    -DDETECTOR_BUILD_TESTS=OFF -DDETECTOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_all
ctest --test-dir build-fuzz --output-on-failure -L fuzz
