#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/install-deps.sh
bash scripts/build.sh
python3 scripts/check_layers.py "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "${BUILD_DIR:-build}"
# Every registered test, in groups per process (scripts/run_tests.py); a test that
# fails in its group is run again alone, as `ctest` runs each test, and counts alone.
python3 "$root/scripts/run_tests.py" -j "$(nproc)" .
