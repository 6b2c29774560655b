#!/usr/bin/env bash
# The programs behave as tools: stdout carries only their answer, logs go to stderr, bad
# input is an error with a non-zero status, and moved content is found through QUOLT_CONTENT.
#   cli_test.sh QUOLT LEVEL_CHECK FIGURE_STRIP CONTENT_DIR SCRATCH_DIR
set -uo pipefail
QUOLT="$1" LEVEL_CHECK="$2" FIGURE_STRIP="$3" CONTENT="$4" SCRATCH="$5"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset QUOLT_CONTENT QUOLT_FONT
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS NAME -- command...: runs it with stdout and stderr kept apart.
expect() {
  local want="$1" name="$2"; shift 3
  "$@" > "$SCRATCH/$name.out" 2> "$SCRATCH/$name.err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$name: exit status $got, expected $want; stderr: $(head -c 600 "$SCRATCH/$name.err")"
}
one_json_line() {  # FILE: exactly one line, a JSON object with exitCode CODE
  [ "$(wc -l < "$1")" -eq 1 ] || { fail "$1 holds more than the report: $(head -c 300 "$1")"; return; }
  # No JSON tool needed: the report is one object, written by nlohmann::json without spaces.
  grep -qE '^\{.*\}$' "$1" && grep -qE '(^\{|,)"exitCode":'"$2"'(,|\})' "$1" \
    || fail "$1 is not a report with exitCode $2: $(cat "$1")"
}

# Headless: the report alone on stdout, the [info] lines on stderr.
expect 0 headless -- "$QUOLT" --headless --frames 5
one_json_line "$SCRATCH/headless.out" 0
grep -q '^\[info\]' "$SCRATCH/headless.err" || fail "headless: no [info] line on stderr"

expect 0 version -- "$QUOLT" --version
grep -qE '^quolt [0-9]+\.[0-9]+' "$SCRATCH/version.out" || fail "version: $(cat "$SCRATCH/version.out")"
expect 0 help -- "$QUOLT" --help
grep -q -- '--version' "$SCRATCH/help.out" || fail "help does not name --version"
expect 2 badflag -- "$QUOLT" --bogus
[ -s "$SCRATCH/badflag.out" ] && fail "badflag: an error wrote to stdout"

# An explicit data folder that cannot be used: a non-zero exit, not a quiet fallback.
touch "$SCRATCH/file"
expect 2 datadir -- "$QUOLT" --headless --frames 5 --data-dir "$SCRATCH/file/save"
one_json_line "$SCRATCH/datadir.out" 2
grep -q 'cannot be used' "$SCRATCH/datadir.err" || fail "datadir: no error line"

# Content moved elsewhere and named by QUOLT_CONTENT: a level, its images and texts load.
cp -r "$CONTENT" "$SCRATCH/moved"
expect 0 moved -- env QUOLT_CONTENT="$SCRATCH/moved" "$QUOLT" --headless --frames 30 --scene Level_1
one_json_line "$SCRATCH/moved.out" 0
grep -q '^\[error\]' "$SCRATCH/moved.err" && fail "moved: $(grep '^\[error\]' "$SCRATCH/moved.err")"
# ... and it is that copy that is read: without its levels there is no Level_1.
rm -rf "$SCRATCH/moved/levels"
expect 2 moved_nolevels -- env QUOLT_CONTENT="$SCRATCH/moved" "$QUOLT" --headless --frames 5 --scene Level_1

# No content at all: one clear error and status 1.
expect 1 nocontent -- env QUOLT_CONTENT="$SCRATCH/absent" "$QUOLT" --headless --frames 5
grep -q 'content folder was not found' "$SCRATCH/nocontent.err" || fail "nocontent: $(cat "$SCRATCH/nocontent.err")"

# level_check answers --help; figure_strip refuses a figure that does not exist.
expect 0 lc_help -- "$LEVEL_CHECK" --help
grep -q '^usage: level_check' "$SCRATCH/lc_help.out" || fail "level_check --help: $(cat "$SCRATCH/lc_help.out")"
expect 2 lc_bad -- "$LEVEL_CHECK" --bogus
expect 0 lc_level -- "$LEVEL_CHECK" "$CONTENT/levels/Level_1.tmj"
grep -q 'Level_1.tmj: 0 problems' "$SCRATCH/lc_level.out" || fail "level_check: $(cat "$SCRATCH/lc_level.out")"
expect 2 fs_unknown -- "$FIGURE_STRIP" --figure Figure_Nobody --out "$SCRATCH/strip.png"
grep -q 'no figure named "Figure_Nobody"' "$SCRATCH/fs_unknown.err" || fail "figure_strip: $(cat "$SCRATCH/fs_unknown.err")"
[ -e "$SCRATCH/strip.png" ] && fail "figure_strip wrote a strip for an unknown figure"
expect 0 fs_help -- "$FIGURE_STRIP" --help

[ "$failures" -eq 0 ] && echo "cli: all checks passed"
exit "$failures"
