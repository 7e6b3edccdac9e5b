#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/install-deps.sh
bash scripts/build.sh
python3 scripts/check_layers.py "${BUILD_DIR:-build}"
# Read from the compiled objects, not the sources: no file or folder call of the
# program outside the gate (ownfile) but the listed exceptions
# (scripts/file_call_exceptions.py), and no lock call that may wait in the kernel outside
# the one bounded wait: a stopped workstation costs the others a bound, never their session.
python3 scripts/check_data_files.py --build "${BUILD_DIR:-build}"
python3 scripts/check_blocking_locks.py --build "${BUILD_DIR:-build}"
# No handler of the program turns another workstation's hold into "not found" or says it
# in no language set: each handler of the engine's failures lets it pass up to the window
# action's guard (elsewhere than the access layer: or says it in the language set), or
# is listed with its reason (scripts/check_hold_refusals.py).
python3 scripts/check_hold_refusals.py "${BUILD_DIR:-build}"
# The files changed since main (or in the last commit) compiled alone, as a build
# without batches (the configuration's default) compiles them: a file that does not
# include what it uses fails here, not in a newcomer's first build.
python3 scripts/check_includes.py "${BUILD_DIR:-build}" -j "$(nproc)"
# Every built program lets an exception be unwound through each of its functions.
python3 scripts/check_unwind.py "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "${BUILD_DIR:-build}"
# The tests run with a temporary folder of their own, which must be empty again at
# the end: a test (or a workstation it started) that leaves a folder or file behind
# fails the run. Qt's runtime folder, made when none is set, lies outside it. (Its name
# is short: the tests' windows show paths below it, and the runner gives each process
# a folder of its own inside it, named by its number.)
parent_tmp="${TMPDIR:-/tmp}"
run_tmp="$(mktemp -d "$parent_tmp/kXXX")"
run_runtime="$(mktemp -d "$parent_tmp/kv-test-runtime-XXXXXX")"
# Another account may pass through the tests' folder (never list it): the tests that
# act as another account reach their own data set below it.
chmod 711 "$run_tmp"
chmod 700 "$run_runtime"
status=0
# Every registered test, in groups per process (scripts/run_tests.py); a test that
# fails in its group is run again alone, as `ctest` runs each test, and counts alone.
TMPDIR="$run_tmp" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$run_runtime}" \
  python3 "$root/scripts/run_tests.py" -j "$(nproc)" . || status=$?
left="$(find "$run_tmp" -mindepth 1 -maxdepth 1 | wc -l)"
if [ "$left" -gt 0 ]; then
  echo "FAILED: the tests left $left entries in their temporary folder ($run_tmp):"
  find "$run_tmp" -mindepth 1 -maxdepth 1 | head -20
  status=1
else
  echo "The tests' temporary folder is empty after the run."
fi
rm -rf "$run_tmp"
rm -rf "$run_runtime"
exit "$status"
