#!/usr/bin/env bash
# Runs the installed programs as a person would from a terminal: --help names the README of the installation, and
# started without a picture in an empty folder each names the installation's sample picture. Then the same in a
# copy of the installation without its documentation, as dpkg's path-exclude leaves /usr/share/doc out on minimal
# systems: --help names the manual page alone, and nothing names the folders the programs were built in.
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

check_programs "$tree" "$tree/share/doc/waves/README.md"
# The programs find what came with them from their own folder, wherever the installation is.
cp -a "$tree" "$work/without-doc"
rm -rf "$work/without-doc/share/doc"
check_programs "$work/without-doc" ""

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS: the programs of $tree name its README and sample picture, and only the manual page without the README"
