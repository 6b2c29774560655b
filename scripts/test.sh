#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
# Usage: scripts/test.sh [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD=build
EXTRA=()
if [ "${1:-}" = "--sanitize" ]; then
  BUILD=build-asan
  EXTRA=(-DQUOLT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

# Warnings are errors here and in CI (a plain cmake build only shows them); tests and
# benchmarks are required here (a plain build leaves out what is not installed). The layers
# are shared libraries here, so an edited .cpp relinks one library rather than every test
# program (scripts/package_check.sh on its own builds a static Release game to package).
cmake -S . -B "$BUILD" -G Ninja -DQUOLT_WERROR=ON -DQUOLT_TESTS=ON -DQUOLT_BENCH=ON -DQUOLT_SHARED_LAYERS=ON "${EXTRA[@]}"
cmake --build "$BUILD" --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 600
