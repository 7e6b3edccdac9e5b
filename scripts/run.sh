#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it. Without a display
# it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --target kavrel
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a ./"${BUILD_DIR:-build}"/kavrel "$@"
fi
exec ./"${BUILD_DIR:-build}"/kavrel "$@"
