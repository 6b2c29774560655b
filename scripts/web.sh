#!/usr/bin/env bash
# Builds Quolt for the web (WebAssembly) into build-web/site, ready to serve.
#
# Usage: scripts/web.sh [--serve] [--test] [--bench] [--port N]
#   --serve   serves the built game on http://127.0.0.1:PORT/ (default 8080) until stopped
#   --test    runs the browser test (headless Chromium, phone viewport, touch)
#   --bench   prints download size, time to first frame and Level_1 frame figures
#
# Installs what it needs: Debian packages (emscripten, chromium, fonttools, …) and, for
# --test/--bench, playwright-core from npm into .web-tools/ (git-ignored). The libraries the
# game links are built once from Debian's sources into a cache outside the tree,
# ${QUOLT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quolt/web}, and reused from there.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

SERVE=0 TEST=0 BENCH=0 PORT=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) SERVE=1 ;;
    --test) TEST=1 ;;
    --bench) BENCH=1 ;;
    --port) PORT=${2:?--port needs a number}; shift ;;
    *) echo "usage: scripts/web.sh [--serve] [--test] [--bench] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

CACHE=${QUOLT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quolt/web}
BUILD=${QUOLT_WEB_BUILD:-build-web}
SITE=$BUILD/site
JOBS=${QUOLT_JOBS:-$(nproc)}
export QUOLT_JOBS=$JOBS
SECONDS=0

# --- Debian packages ---------------------------------------------------------------------
PACKAGES=(emscripten cmake ninja-build dpkg-dev tcl nlohmann-json3-dev fonttools fonts-dejavu-core
          python3 chromium)
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten works offline with these.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

# --- the libraries, once ----------------------------------------------------------------------
bash scripts/web_deps.sh "$CACHE"
PREFIX=$CACHE/prefix

# --- fonts: only the letters the three languages use ----------------------------------------------
FONTS=$BUILD/fonts
mkdir -p "$FONTS"
# Latin with Spanish accents (Basic Latin, Latin-1), Cyrillic, punctuation, the arrows and
# signs the HUD buttons show, and whatever else the language file holds.
UNICODES="U+0020-007E,U+00A0-00FF,U+0152-0153,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2190-21FF,U+2212,U+2022,U+25A0-25FF,U+2605-2606,U+2713-2717"
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  src=/usr/share/fonts/truetype/dejavu/$f
  if [ ! -f "$FONTS/$f" ] || [ "$src" -nt "$FONTS/$f" ] || [ content/localisation/Language.json -nt "$FONTS/$f" ] \
     || [ scripts/web.sh -nt "$FONTS/$f" ]; then
    pyftsubset "$src" --unicodes="$UNICODES" --text-file=content/localisation/Language.json \
      --layout-features='*' --no-hinting --desubroutinize --output-file="$FONTS/$f"
  fi
done

# --- the game ------------------------------------------------------------------------------
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUOLT_TESTS=OFF -DQUOLT_BENCH=OFF -DQUOLT_WERROR=ON \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DSQLite3_INCLUDE_DIR="$PREFIX/include" -DSQLite3_LIBRARY="$PREFIX/lib/libsqlite3.a" \
  -DQUOLT_WEB_FONTS="$ROOT/$FONTS" >"$BUILD/configure.log" 2>&1 || { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" --parallel "$JOBS" --target quolt

# --- the site: page, game files, icons, offline copy ---------------------------------------------
mkdir -p "$SITE"
cp "$BUILD"/app/quolt.js "$BUILD"/app/quolt.wasm "$BUILD"/app/quolt.data "$SITE/"
cp engine/platform/web/page/index.html engine/platform/web/page/manifest.webmanifest \
   engine/platform/web/page/icon.svg "$SITE/"
CHROMIUM_FLAGS=(--headless --disable-gpu --hide-scrollbars --enable-unsafe-swiftshader)
[ "$(id -u)" -eq 0 ] && CHROMIUM_FLAGS+=(--no-sandbox)
for size in 192 512; do
  icon=$SITE/icon-$size.png
  if [ ! -f "$icon" ] || [ engine/platform/web/page/icon.svg -nt "$icon" ]; then
    printf '<html><body style="margin:0"><img src="icon.svg" width="%s" height="%s"></body></html>' \
      "$size" "$size" >"$SITE/icon-page.html"
    chromium "${CHROMIUM_FLAGS[@]}" --window-size="$size,$size" --screenshot="$ROOT/$icon" \
      "file://$ROOT/$SITE/icon-page.html" >/dev/null 2>&1
    rm -f "$SITE/icon-page.html"
  fi
done
digest=$(cd "$SITE" && cat quolt.js quolt.wasm quolt.data index.html manifest.webmanifest icon.svg \
  | sha256sum | cut -c1-16)
sed "s/@BUILD_DIGEST@/$digest/" engine/platform/web/page/sw.js >"$SITE/sw.js"
echo "web: built $SITE in ${SECONDS} s"

# --- browser test and measurements -------------------------------------------------------------
if [ $TEST = 1 ] || [ $BENCH = 1 ]; then
  TOOLS=$ROOT/.web-tools
  PLAYWRIGHT_VERSION=1.66.1
  if [ ! -f "$TOOLS/node_modules/playwright-core/package.json" ] ||
     ! grep -q "\"version\": \"$PLAYWRIGHT_VERSION\"" "$TOOLS/node_modules/playwright-core/package.json"; then
    mkdir -p "$TOOLS"
    npm install --prefix "$TOOLS" --no-save --no-audit --no-fund --loglevel=error "playwright-core@$PLAYWRIGHT_VERSION"
  fi
  export NODE_PATH="$TOOLS/node_modules" QUOLT_SITE="$ROOT/$SITE" QUOLT_ARTIFACTS="$ROOT/$BUILD/test-artifacts"
  if [ $TEST = 1 ]; then node tests/web/browser_test.js; fi
  if [ $BENCH = 1 ]; then node bench/web_bench.js; fi
fi

if [ $SERVE = 1 ]; then
  echo "web: serving on http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$SITE"
fi
