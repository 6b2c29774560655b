#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ for SECONDS seconds each (default 60), starting from the
# committed seed inputs (fuzz/corpus/<target>/) and the shipped content they read. New inputs
# go to a scratch folder; the tree is not changed.
#
# Usage: scripts/fuzz.sh [SECONDS] [BUILD]     (BUILD defaults to build-sanitize; it is made
#                                                by scripts/sanitize.sh when it has no fuzzers)
# A crash fails the run; the input is kept under BUILD/fuzz-artifacts/<target>/. Once the
# fault is mended, copy the input to fuzz/regressions/<target>/, where the ordinary tests
# run it.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD="${2:-${QUOLT_SANITIZE_BUILD:-build-sanitize}}"

if [ ! -x "$BUILD/fuzz/fuzz_image" ]; then
  QUOLT_SANITIZE_BUILD="$BUILD" bash scripts/sanitize.sh --build-only
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Extra seeds from content/ per target (read only).
seeds() {
  case "$1" in
    tiled_map | level_build) echo content/levels ;;
    replay) echo content/levels/replays ;;
    language) echo content/localisation ;;
    image) echo content/streaming ;;
    *) ;;
  esac
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
printf '%-14s %8s %10s %8s\n' target seconds runs corpus
for bin in "$BUILD"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  target="${bin##*/fuzz_}"
  [ "$target" != cases ] || continue  # the seed and regression runner of the ordinary tests
  corpus="$work/$target"
  mkdir -p "$corpus" "$BUILD/fuzz-artifacts/$target"
  cp -r "fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
  # shellcheck disable=SC2046
  # An input that runs past the time limit is kept and reported, but fails nothing: the slow
  # ones seen so far sit in the system's own decoders (libpng inflating a small crafted PNG for
  # over a minute under the sanitizers), not in our code. Crashes and sanitizer reports fail.
  if ! "$bin" -max_total_time="$SECONDS_EACH" -timeout=30 -timeout_exitcode=0 -rss_limit_mb=2560 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD/fuzz-artifacts/$target/" \
      "$corpus" $(seeds "$target") >"$work/$target.log" 2>&1; then
    echo "fuzz: $target found a crash:"
    grep -E "ERROR|SUMMARY|Test unit written|==[0-9]+==" "$work/$target.log" | head -n 20 || true
    failed=1
  elif grep -q "libFuzzer: timeout" "$work/$target.log"; then
    echo "fuzz: $target: an input ran past 30 s (kept, not a failure):"
    grep -E "Test unit written" "$work/$target.log" | head -n 1 || true
  fi
  runs="$(awk '/stat::number_of_executed_units/ { print $NF }' "$work/$target.log" | tail -n 1 || true)"
  size="$(find "$corpus" -type f | wc -l)"
  printf '%-14s %8s %10s %8s\n' "$target" "$SECONDS_EACH" "${runs:-?}" "$size"
done
exit "$failed"
