#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite: the native tests,
# then the browser build played in headless Chromium (scripts/web_test.sh; its libraries are
# built once into a cache outside the tree).
# Usage: scripts/test.sh [--sanitize] [--no-web]
#   --sanitize  the native suite built with address and undefined-behaviour sanitizers (no web)
#   --no-web    the native suite only
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build
EXTRA=()
WEB=1
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      BUILD=build-asan
      EXTRA=(-DQUOLT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
      WEB=0
      ;;
    --no-web) WEB=0 ;;
    *) echo "usage: scripts/test.sh [--sanitize] [--no-web]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh

# Warnings are errors here and in CI (a plain cmake build only shows them); tests and
# benchmarks are required here (a plain build leaves out what is not installed). The layers
# are shared libraries here, so an edited .cpp relinks one library rather than every test
# program (scripts/package_check.sh on its own builds a static Release game to package).
cmake -S . -B "$BUILD" -G Ninja -DQUOLT_WERROR=ON -DQUOLT_TESTS=ON -DQUOLT_BENCH=ON -DQUOLT_SHARED_LAYERS=ON "${EXTRA[@]}"
cmake --build "$BUILD" --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 600

if [ "$WEB" = 1 ]; then
  bash scripts/web_test.sh
fi
