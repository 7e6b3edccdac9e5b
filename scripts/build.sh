#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR). Each library is compiled in
# batches of sources, which keeps a cold build short.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
# Debug information at level 1: procedure names and line tables, what the program's
# call-stack texts read, at a fraction of the disk that full debug information takes.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DKV_UNITY=ON -DKV_WERROR="${KV_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" "$@"
