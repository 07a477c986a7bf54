#!/usr/bin/env bash
# Runs the installed programs as a person would from a terminal: --help names the README of the installation, and
# started without a picture in an empty folder each names the installation's sample picture. Then the same in a
# copy of the installation without its documentation, as dpkg's path-exclude leaves /usr/share/doc out on minimal
# systems: --help names the manual page alone, and nothing names the folders the programs were built in. The
# installed replay drivers name their manual page in --help, play a short session as the programs record one to
# the same PNG as the build tree's drivers, and make a GIF of it with the movie encoder of their own installation.
#   run_installed.sh TREE SOURCE-DIR BUILD-DIR
# TREE holds bin/, share/ and the rest of the installation. No display is needed: the picture's report goes to
# standard error on Qt's offscreen platform.
set -euo pipefail
tree="$(realpath "$1")"
source_dir="$(realpath "$2")"
build_dir="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Checks the programs of one installation; readme is the README's path there, or empty where there is none.
check_programs() {
  local root="$1" readme="$2" program help report
  for program in lagoon shallows; do
    help="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --help)" || fail "$root/bin/$program --help failed"
    if [ -n "$readme" ]; then
      [ "$(tail -n 1 <<<"$help")" = "$readme." ] ||
        fail "$program --help names \"$(tail -n 1 <<<"$help")\", not the installed README $readme"
    else
      [[ "$help" != *README* ]] || fail "$program --help names a README where none is installed: $help"
      [[ "$(tail -n 1 <<<"$help")" == *"(man 6 $program)." ]] ||
        fail "$program --help does not end by naming the manual page: $(tail -n 1 <<<"$help")"
    fi
    mkdir -p "$work/empty"
    report="$(cd "$work/empty" && QT_QPA_PLATFORM=offscreen timeout 30 "$root/bin/$program" 2>&1 >/dev/null)" &&
      fail "$program started without its picture"
    [[ "$report" == *"(the sample picture is $root/share/waves/tmp400.bmp)"* ]] ||
      fail "$program's missing-picture report does not name $root/share/waves/tmp400.bmp: $report"
    for text in "$help" "$report"; do
      # The source tree's README, or the build tree's copies and sample picture.
      [[ "$text" != *"$source_dir/README.md"* && "$text" != *"$build_dir/share/"* && "$text" != *"$build_dir/sample/"* ]] ||
        fail "$program names the folders it was built in: $text"
    done
  done
}

# A short session as the programs record one: comments, the picture by its full path, strokes, slider changes, and
# each tick after the values its rain draws.
session() {
  local picture="$1"
  printf '# %s\n' "waves session, 2027-01-03T10:25:34+00:00" "replayed by the replay driver"
  printf '%s\n' "image \"$picture\"" start "press 120 140" "move 131.5 150.25" tick "move 180 190" tick release \
    "rain on" "random 0x3e800000 0x3f000000 0x3f400000 0x3e000000 0x3d800000 0x3f600000 0x3f100000 0x3ea00000" \
    tick "viscosity 12" "random 0x3f7fffff 0 0x3f200000 0x3e4ccccd 0x3dcccccd 0x3f333333 0x3f666666 0x3e99999a" tick
}

# Checks the replay drivers of one installation.
check_drivers() {
  local root="$1" driver help out status
  for driver in lagoon-replay shallows-replay; do
    out="$work/$driver-$(basename "$root")"
    mkdir -p "$out"
    help="$("$root/bin/$driver" --help)" || fail "$root/bin/$driver --help failed"
    [ "$(tail -n 1 <<<"$help")" = "Every command, the dumps and the options: the manual page (man 1 $driver)." ] ||
      fail "$driver --help does not end by naming its manual page: $(tail -n 1 <<<"$help")"
    session "$root/share/waves/tmp400.bmp" >"$out/session.txt"
    { cat "$out/session.txt" && echo "dump png installed.png"; } | (cd "$out" && "$root/bin/$driver" >/dev/null) ||
      fail "$driver did not play the session to dump png"
    { cat "$out/session.txt" && echo "dump png built.png"; } | (cd "$out" && "$build_dir/replay/$driver" >/dev/null)
    cmp -s "$out/installed.png" "$out/built.png" ||
      fail "the installed $driver's dump png differs from the build tree's driver's"
    "$root/bin/$driver" --movie "$out/session.gif" "$out/session.txt" || fail "$driver --movie session.gif failed"
    [ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames \
      -of csv=p=0 "$out/session.gif" 2>&1)" = "gif,4" ] || fail "$driver's session.gif is not a GIF of its 4 ticks"
  done
}

check_programs "$tree" "$tree/share/doc/waves/README.md"
check_drivers "$tree"
# The programs find what came with them from their own folder, wherever the installation is.
cp -a "$tree" "$work/without-doc"
rm -rf "$work/without-doc/share/doc"
check_programs "$work/without-doc" ""
check_drivers "$work/without-doc"
# The drivers' movie encoder is their own installation's: without it a movie names where it was looked for.
encoder="$(cd "$work/without-doc" && find . -name libwaves_movie_encoder.so -printf '%P')"
rm "$work/without-doc/$encoder"
status=0
said="$("$work/without-doc/bin/lagoon-replay" --movie "$work/none.gif" "$work/lagoon-replay-without-doc/session.txt" 2>&1)" ||
  status=$?
[ "$status" = 1 ] && [[ "$said" == *"the movie encoder $work/without-doc/$encoder cannot be loaded"* ]] ||
  fail "lagoon-replay without its installation's movie encoder did not say it is missing there (status $status): $said"

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS: the programs of $tree name its README and sample picture, and only the manual page without the README;" \
  "its replay drivers play a session to the build's PNG and a GIF"
