#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it in a window.
# Any arguments are passed on to the game (e.g. --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel "$(nproc)" --target quolt
exec ./build/app/quolt "$@"
