#!/usr/bin/env bash
# The kill test at length: a copy of the game completing levels is killed at random moments
# KILLS times (default 3000); after each kill the store must open, the record parse and no
# acknowledged completion or unlock be lost. The ordinary tests run the same test 200 times.
#
# Usage: scripts/killtest.sh [KILLS] [BUILD]     (BUILD defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
KILLS="${1:-3000}"
BUILD="${2:-build}"
if [ ! -x "$BUILD/tests/game_tests" ]; then
  bash scripts/setup.sh
  cmake -S . -B "$BUILD" -G Ninja -DQUOLT_TESTS=ON
  cmake --build "$BUILD" --parallel "$(nproc)" --target game_tests
fi
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUOLT_KILLS="$KILLS" \
  "$BUILD/tests/game_tests" --gtest_filter='KillTest.*'
