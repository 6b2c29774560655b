#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer,
# Box2D, SQLite, nlohmann-json) for WebAssembly from Debian's own sources, once, into a
# cache folder outside the source tree. A finished cache is reused as it is.
#
# Usage: scripts/web_deps.sh CACHE_DIR
# Needs: emscripten, dpkg-dev (for apt-get source), cmake, tclsh (SQLite's amalgamation).
set -euo pipefail

CACHE=${1:?usage: web_deps.sh CACHE_DIR}
# Bump when the recipe below changes so an old cache is rebuilt.
RECIPE=3
PREFIX=$CACHE/prefix
STAMP=$PREFIX/.quolt-deps-$RECIPE
JOBS=${QUOLT_JOBS:-$(nproc)}

if [ -f "$STAMP" ]; then
  echo "web deps: reusing $PREFIX"
  exit 0
fi

log() { echo "web deps: $*"; }
SECONDS=0
mkdir -p "$CACHE"
rm -rf "$PREFIX" "$CACHE/build"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$CACHE/src" "$CACHE/build"

# --- Debian sources through a private APT configuration (own list, state and cache) -----
APTDIR=$CACHE/apt
mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$APTDIR/etc/preferences.d"
# The machine's own Debian archive entries, turned into source entries (no other repository).
python3 - "$APTDIR/etc/sources.list" <<'PY'
import glob, re, sys
out = []
def debian(text):
    return "debian-archive-keyring" in text or re.search(r"/debian(-security)?/?(\s|$)", text)
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        if line.startswith("deb ") and debian(line):
            out.append("deb-src " + line[4:])
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            k, v = line.split(":", 1)
            fields[k.strip().lower()] = v.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        if not debian(stanza):
            continue
        opts = "[signed-by=%s] " % fields["signed-by"] if fields.get("signed-by", "").startswith("/") else ""
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                out.append("deb-src %s%s %s %s" % (opts, uri, suite, fields.get("components", "main")))
if not out:
    sys.exit("web deps: no Debian archive entry found in the APT sources")
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
APT_OPTS=(
  -o "Dir::Etc::SourceList=$APTDIR/etc/sources.list"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::Etc::Preferences=$APTDIR/etc/preferences"
  -o "Dir::Etc::PreferencesParts=$APTDIR/etc/preferences.d"
  -o "Dir::State::Lists=$APTDIR/lists"
  -o "Dir::Cache=$APTDIR/cache"
  -o "APT::Sandbox::User=root"
)
SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d sqlite3)
need_fetch=0
for s in "${SOURCES[@]}"; do
  ls -d "$CACHE/src/$s"-[0-9]*/ >/dev/null 2>&1 || need_fetch=1
done
if [ $need_fetch = 1 ]; then
  log "fetching Debian sources"
  apt-get "${APT_OPTS[@]}" update -qq
  (cd "$CACHE/src" && for s in "${SOURCES[@]}"; do
     ls -d "$s"-[0-9]*/ >/dev/null 2>&1 || apt-get "${APT_OPTS[@]}" source -qq "$s" >/dev/null
   done)
fi
srcdir() { ls -d "$CACHE/src/$1"-[0-9]*/ | head -n1; }

# --- emscripten environment (Debian's package, offline) ------------------------------------
# Debian's system libraries are prebuilt in its own (frozen) emscripten cache.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
EMCMAKE_ARGS=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2"
)
cm() {  # cm NAME SOURCE_DIR [cmake args...]
  local name=$1 src=$2
  shift 2
  local t0=$SECONDS
  emcmake cmake -S "$src" -B "$CACHE/build/$name" "${EMCMAKE_ARGS[@]}" "$@" >"$CACHE/build/$name.log" 2>&1 \
    || { tail -n 40 "$CACHE/build/$name.log"; exit 1; }
  cmake --build "$CACHE/build/$name" --parallel "$JOBS" >>"$CACHE/build/$name.log" 2>&1 \
    && cmake --install "$CACHE/build/$name" >>"$CACHE/build/$name.log" 2>&1 \
    || { tail -n 40 "$CACHE/build/$name.log"; exit 1; }
  log "$name built in $((SECONDS - t0)) s"
}

cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
SDL_CFG=(-DSDL2_DIR="$PREFIX/lib/cmake/SDL2")

cm freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cm sdl2_ttf "$(srcdir libsdl2-ttf)" "${SDL_CFG[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_VENDORED=OFF -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"

cm sdl2_image "$(srcdir libsdl2-image)" "${SDL_CFG[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF
# Built with the stb backend, the library needs neither libpng nor libjpeg, but its installed
# config still asks for them: drop those lookups.
for f in "$PREFIX"/lib/cmake/SDL2_image/*.cmake; do
  sed -i -E 's/^([[:space:]]*)(find_dependency\((PNG|JPEG)[^)]*\))/\1# \2/' "$f"
  sed -i -E 's/^([[:space:]]*)(include\(.*(PNG|JPEG|png|jpeg).*\))/\1# \2/' "$f"
done

cm sdl2_mixer "$(srcdir libsdl2-mixer)" "${SDL_CFG[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_DEPS_SHARED=OFF

cm box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite: the amalgamation is made natively from Debian's tree, then compiled for wasm.
t0=$SECONDS
SQ=$(srcdir sqlite3)
if [ ! -f "$CACHE/build/sqlite/sqlite3.c" ]; then
  mkdir -p "$CACHE/build/sqlite"
  (cd "$CACHE/build/sqlite" && "$SQ/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) \
    || { tail -n 40 "$CACHE/build/sqlite/"*.log; exit 1; }
fi
(cd "$CACHE/build/sqlite" &&
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 &&
  emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o &&
  cp sqlite3.h sqlite3ext.h "$PREFIX/include/")
log "sqlite built in $((SECONDS - t0)) s"

# nlohmann-json: header-only; its headers and relocatable CMake config go into the prefix.
cp -r /usr/include/nlohmann "$PREFIX/include/"
mkdir -p "$PREFIX/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"

touch "$STAMP"
log "done in ${SECONDS} s"
