#!/usr/bin/env bash
# Builds the game and its tools the way packagers do: Release, Debug and RelWithDebInfo with
# GCC and with clang (when installed), warnings as errors, no tests. Each build goes to
# build-matrix/<compiler>-<type>.
#
#   scripts/build_matrix.sh [gcc|clang]... [--types "Release Debug RelWithDebInfo"]
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${QUOLT_JOBS:-$(nproc)}"
TYPES="Release Debug RelWithDebInfo"
COMPILERS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --types) TYPES="$2"; shift 2 ;;
    gcc|clang) COMPILERS+=("$1"); shift ;;
    *) echo "usage: scripts/build_matrix.sh [gcc|clang]... [--types \"Release Debug\"]" >&2; exit 2 ;;
  esac
done
[ ${#COMPILERS[@]} -eq 0 ] && COMPILERS=(gcc clang)
mkdir -p build-matrix

for compiler in "${COMPILERS[@]}"; do
  case "$compiler" in
    gcc) CC=gcc CXX=g++ ;;
    clang) CC=clang CXX=clang++ ;;
  esac
  if ! command -v "$CXX" >/dev/null; then
    echo "build_matrix: $CXX is not installed, $compiler skipped"
    continue
  fi
  for type in $TYPES; do
    dir="build-matrix/$compiler-$type"
    echo "build_matrix: $compiler $type"
    CC=$CC CXX=$CXX cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUOLT_WERROR=ON \
      -DQUOLT_TESTS=OFF -DQUOLT_BENCH=OFF > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    cmake --build "$dir" --parallel "$JOBS"
    "$dir/app/quolt" --version
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$dir/app/quolt" --headless --frames 60 --scene Level_1
  done
done
