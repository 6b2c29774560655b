#!/usr/bin/env bash
# One clang build with address and undefined-behaviour sanitizers and the libFuzzer targets,
# then, on that build: the whole test suite, every shipped level's track through the game
# itself, and each fuzz target for a short while from its seed inputs.
#
# Usage: scripts/sanitize.sh [FUZZ_SECONDS]      (seconds per fuzz target, default 10; 0 skips)
#        scripts/sanitize.sh --build-only        (only the build)
# Environment: QUOLT_SANITIZE_BUILD (build folder, default build-sanitize), JOBS (default nproc).
# Fails on any test failure, any sanitizer report, a track that does not reach its goal, or a crash
# found by a fuzzer (the input is kept under <build>/fuzz-artifacts/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=0
if [ "${1:-}" = "--build-only" ]; then BUILD_ONLY=1; shift; fi
FUZZ_SECONDS="${1:-10}"
BUILD="${QUOLT_SANITIZE_BUILD:-build-sanitize}"
JOBS="${JOBS:-$(nproc)}"

bash scripts/setup.sh --sanitize

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "sanitize: building in $BUILD (clang, address + undefined, libFuzzer targets)"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLT_SANITIZE=ON -DQUOLT_FUZZ=ON -DQUOLT_TESTS=ON -DQUOLT_BENCH=OFF \
  -DQUOLT_WERROR=ON
cmake --build "$BUILD" --parallel "$JOBS"
if [ "$BUILD_ONLY" = 1 ]; then exit 0; fi

echo "sanitize: test suite"
ctest --test-dir "$BUILD" --no-tests=error --output-on-failure --parallel "$JOBS" --timeout 900

echo "sanitize: level tracks"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
tracks=0
for track in content/levels/replays/Level_*_track.replay; do
  level="$(basename "$track" _track.replay)"
  last="$(awk '$1 ~ /^[0-9]+$/ { f = $1 } END { print f + 0 }' "$track")"
  frames=$((last + 60))
  if ! "$BUILD/app/quolt" --headless --scene "$level" --frames "$frames" --seed 1 \
      --data-dir "$data/$level" --replay "$track" >"$data/$level.out" 2>"$data/$level.log"; then
    echo "sanitize: $level track failed:"
    tail -n 40 "$data/$level.out" "$data/$level.log"
    exit 1
  fi
  report="$(tail -n 1 "$data/$level.out")"
  if ! grep -q '"completed":"true"' <<<"$report"; then
    echo "sanitize: $level track did not reach the goal: $report"
    exit 1
  fi
  echo "  $level: $report"
  tracks=$((tracks + 1))
done
echo "sanitize: $tracks tracks ran clean"

if [ "$FUZZ_SECONDS" != "0" ]; then
  bash scripts/fuzz.sh "$FUZZ_SECONDS" "$BUILD"
fi
echo "sanitize: all clean"
