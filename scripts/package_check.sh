#!/usr/bin/env bash
# Builds the game in Release, makes the .deb with CPack, installs it and runs the installed
# game headless for 60 frames from there.
#
#   scripts/package_check.sh [BUILD_DIR]     (default build-package)
#
# With QUOLT_PACKAGE_REUSE=1 a BUILD_DIR that is already configured is packaged as it stands
# (CI packages the build its tests ran on instead of building the game a second time).
#
# Installing: with QUOLT_PACKAGE_INSTALL=dpkg (CI as root, or with sudo) the .deb goes in
# with apt-get (which pulls its dependencies) and is removed again afterwards; by default it
# is unpacked into a scratch root with dpkg-deb, so nothing on the machine changes.
# Either way the run uses no file of the source tree: content and font come from the package.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-package}"
MODE="${QUOLT_PACKAGE_INSTALL:-root}"
JOBS="${QUOLT_JOBS:-$(nproc)}"
SRC="$(pwd)"

if [ "${QUOLT_PACKAGE_REUSE:-0}" = 1 ] && [ -f "$BUILD/CMakeCache.txt" ]; then
  # CI: package the build scripts/test.sh just made (whatever its type and layers).
  echo "package_check: packaging the existing build in $BUILD"
else
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOLT_WERROR=ON \
        -DQUOLT_TESTS=OFF -DQUOLT_BENCH=OFF
fi
cmake --build "$BUILD" --parallel "$JOBS"
rm -f "$BUILD"/quolt_*.deb
(cd "$BUILD" && cpack -G DEB)
DEB="$(ls "$BUILD"/quolt_*.deb)"
echo "package_check: built $DEB"
dpkg-deb --info "$DEB" | sed -n '/Package:/,$p'

SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "package_check: FAIL: $*" >&2; exit 1; }

# What the package holds.
dpkg-deb --contents "$DEB" > "$SCRATCH/contents"
for want in ./usr/bin/quolt ./usr/share/quolt/content/levels/Level_1.tmj \
            ./usr/share/quolt/content/localisation/Language.json \
            ./usr/share/quolt/fonts/DejaVuSans.ttf ./usr/share/quolt/fonts/DejaVuSans-Bold.ttf \
            ./usr/share/applications/org.quolt.Quolt.desktop \
            ./usr/share/metainfo/org.quolt.Quolt.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/org.quolt.Quolt.png \
            ./usr/share/icons/hicolor/scalable/apps/org.quolt.Quolt.svg \
            ./usr/share/doc/quolt/LICENSE; do
  grep -q " $want\$" "$SCRATCH/contents" || grep -q " $want -> " "$SCRATCH/contents" || fail "the package lacks $want"
done

if [ "$MODE" = "dpkg" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq "$(realpath "$DEB")"
  QUOLT_BIN=/usr/bin/quolt
  cleanup_pkg() { $SUDO dpkg -r quolt >/dev/null || true; rm -rf "$SCRATCH"; }
  trap cleanup_pkg EXIT
else
  dpkg-deb -x "$DEB" "$SCRATCH/root"
  QUOLT_BIN="$SCRATCH/root/usr/bin/quolt"
  # Every library the package depends on must be on this machine for the run to count.
  depends="$(dpkg-deb -f "$DEB" Depends)"
  echo "package_check: depends: $depends"
  IFS=',' read -ra deps <<< "$depends"
  for dep in "${deps[@]}"; do
    name="$(echo "$dep" | sed 's/(.*//; s/|.*//' | xargs)"
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || fail "dependency $name is not installed"
  done
fi

# No path of the source tree is compiled into the game (nor into its libraries, shared layers).
for f in "$QUOLT_BIN" "$(dirname "$QUOLT_BIN")"/../lib/quolt/*.so; do
  [ -f "$f" ] || continue
  if grep -q -F "$SRC" "$f"; then fail "the installed $(basename "$f") holds the source path $SRC"; fi
done

"$QUOLT_BIN" --version
# A clean machine: an empty home, no content override, run from an unrelated folder.
mkdir -p "$SCRATCH/home" "$SCRATCH/run"
(cd "$SCRATCH/run" && env -i PATH=/usr/bin:/bin HOME="$SCRATCH/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
   "$QUOLT_BIN" --headless --frames 60 > "$SCRATCH/report.json" 2> "$SCRATCH/log.txt") \
  || { cat "$SCRATCH/log.txt" >&2; fail "the installed game did not run"; }
(cd "$SCRATCH/run" && env -i PATH=/usr/bin:/bin HOME="$SCRATCH/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
   "$QUOLT_BIN" --headless --frames 60 --scene Level_1 > "$SCRATCH/level.json" 2>> "$SCRATCH/log.txt") \
  || { cat "$SCRATCH/log.txt" >&2; fail "the installed game could not play Level_1"; }
cat "$SCRATCH/report.json" "$SCRATCH/level.json"
# stdout is the report alone: one line of JSON each.
for report in "$SCRATCH/report.json" "$SCRATCH/level.json"; do
  [ "$(wc -l < "$report")" -eq 1 ] || fail "stdout is not one line: $(cat "$report")"
  grep -qE '^\{.*\}$' "$report" && grep -qE '(^\{|,)"exitCode":0(,|\})' "$report" \
    && grep -qE '(^\{|,)"frames":60(,|\})' "$report" || fail "the report is not a clean 60-frame run: $(cat "$report")"
done
if grep -q '^\[error\]' "$SCRATCH/log.txt"; then cat "$SCRATCH/log.txt" >&2; fail "the installed game logged errors"; fi
SHARE="$(dirname "$QUOLT_BIN")/../share"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$SHARE/metainfo/org.quolt.Quolt.metainfo.xml" || fail "the metainfo does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$SHARE/applications/org.quolt.Quolt.desktop" || fail "the desktop entry does not validate"
fi
echo "package_check: OK ($MODE)"
