#!/usr/bin/env bash
# Builds the test programs of the small libraries (util, platform) in the configuration
# CMake gives without options (each source compiled alone, no batches) into
# ./build-plain (or $PLAIN_BUILD_DIR), checks that an exception can be unwound through
# every function of them, and runs them. A fault whose effect depends on how the
# sources are compiled together (two definitions of one name, frame information the
# unwinder cannot find) shows here when the batched build hides it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${PLAIN_BUILD_DIR:-build-plain}"
cmake -S . -B "$dir" -G Ninja -DKV_WERROR="${KV_WERROR:-OFF}" >/dev/null
cmake --build "$dir" --target util_tests platform_tests
python3 scripts/check_unwind.py "$dir/util_tests" "$dir/platform_tests"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
parent_tmp="${TMPDIR:-/tmp}"
run_tmp="$(mktemp -d "$parent_tmp/kvp.XXXX")"
run_runtime="$(mktemp -d "$parent_tmp/kv-plain-runtime-XXXXXX")"
chmod 700 "$run_runtime"
status=0
for t in util_tests platform_tests; do
  TMPDIR="$run_tmp" XDG_RUNTIME_DIR="$run_runtime" "$dir/$t" --gtest_brief=1 || status=1
done
left="$(find "$run_tmp" -mindepth 1 -maxdepth 1 | wc -l)"
if [ "$left" -gt 0 ]; then
  echo "FAILED: the default build's tests left $left entries in their temporary folder ($run_tmp):"
  find "$run_tmp" -mindepth 1 -maxdepth 1 | head -20
  status=1
fi
rm -rf "$run_tmp" "$run_runtime"
exit "$status"
