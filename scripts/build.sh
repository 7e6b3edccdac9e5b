#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR). Each library is compiled in
# batches of sources, which keeps a cold build short.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_UNITY=ON >/dev/null
cmake --build "$BUILD_DIR" "$@"
