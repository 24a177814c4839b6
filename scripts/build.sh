#!/bin/sh
# Configures and builds the host build (device root inside the build folder).
# Usage: scripts/build.sh [build-folder]   (default: build)
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
