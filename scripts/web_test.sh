#!/usr/bin/env bash
# CI's web step: builds the game for the browser (the libraries come from the cache under
# "${XDG_CACHE_HOME:-$HOME/.cache}/quolt/web", built once on a cold machine) and runs the
# browser test in headless Chromium at a phone's viewport with touch. Screenshots of the test
# land in build-web/test-artifacts. With --bench it also prints the web measurements.
#
# Usage: scripts/web_test.sh [--bench]
set -euo pipefail
cd "$(dirname "$0")/.."
# Two jobs fit the smallest CI machine; a developer may set QUOLT_JOBS higher.
export QUOLT_JOBS=${QUOLT_JOBS:-2}
args=(--test)
[ "${1:-}" = "--bench" ] && args+=(--bench)
exec bash scripts/web.sh "${args[@]}"
