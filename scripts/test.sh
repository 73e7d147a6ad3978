#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [build-dir] [extra CMake arguments...]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true

"$root/scripts/install-deps.sh"

# The version check of every editor the tests open goes to a loopback port where
# nothing answers, so that no test reaches a server off this machine (the tests
# of the check itself serve their own documents on the loopback address).
cmake -S "$root" -B "$build" -G Ninja -DTARNIX_MAKER_WEB_HOST=127.0.0.1:1 "$@"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
