#!/usr/bin/env bash
# The command line of a real program binary, without any display: --help and --version answered on standard
# output with status 0, an unknown option or a second picture refused with one line and the usage on standard
# error and status 2, a word that is no option taken as the picture (which is read once there is a display);
# --record FILE refused with status 2 when FILE is a folder, a named pipe, a device or the picture shown.
#   command_line.sh PROGRAM VERSION README
# The usage names the build tree's copy of README, found from the program's folder as in an installation.
set -euo pipefail
program="$1"
version="$2"
readme="$3"
name="$(basename "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL ($name $*)" >&2
  failures=$((failures + 1))
}

# Runs the program with the arguments, no display and no picture, leaving stdout, stderr and status.
run() {
  status=0
  (cd "$work" && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" \
    >"$work/stdout" 2>"$work/stderr") || status=$?
}

usage_of() {
  run --help
  cat "$work/stdout"
}
usage="$(usage_of)"
refusal_start="$name: unknown option"
no_display="$name: cannot open a window"

# Each case: the arguments | the status | what standard output is | what standard error starts with.
#   usage: the usage text; version: "NAME VERSION"; empty: nothing; usage-after: an unknown option's line,
#   then the usage text; second-picture: the refusal of a second picture, then the usage text; no-display: the
#   program ran and found no display (the picture is read after the display is found); record-without-file,
#   record-refused: --record without its file, or with one that cannot take the session.
mkfifo "$work/pipe"
printf 'picture' >"$work/tmp400.bmp"
cases=(
  "--help|0|usage|empty"
  "-h|0|usage|empty"
  "--version|0|version|empty"
  "tmp400.bmp --version|0|version|empty"
  "--version --no-such-option|0|version|empty"
  "--no-such-option|2|empty|usage-after"
  "-x --help|2|empty|usage-after"
  "-platform offscreen|2|empty|usage-after"
  "some-word|1|empty|no-display"
  "-- --help|1|empty|no-display"
  "one.png two.png|2|empty|second-picture"
  "--zoom 2 some-word|1|empty|no-display"
  "--zoom=4 --fit=whole some-word|1|empty|no-display"
  "--fit cover|1|empty|no-display"
  "--zoom 5|2|empty|bad-value"
  "--zoom|2|empty|bad-value"
  "--zoom=1.5|2|empty|bad-value"
  "--fit sideways|2|empty|bad-value"
  "--fit|2|empty|bad-value"
  "-- one.png --help|2|empty|second-picture"
  "--record|2|empty|record-without-file"
  "--record= one.png|2|empty|record-without-file"
  "--record .|2|empty|record-refused"
  "--record pipe|2|empty|record-refused"
  "--record /dev/null|2|empty|record-refused"
  "--record tmp400.bmp|2|empty|record-refused"
  "--record=one.png one.png|2|empty|record-refused"
  "--record no-such-folder/session.txt|2|empty|record-refused"
  "--record session.txt some-word|1|empty|no-display"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments expected_status expected_out expected_err <<<"$entry"
  read -r -a words <<<"$arguments"
  run "${words[@]}"
  context="($arguments)"
  [ "$status" = "$expected_status" ] || fail "$context: exit status $status instead of $expected_status"
  out="$(cat "$work/stdout")"
  case "$expected_out" in
  usage) [ "$out" = "$usage" ] || fail "$context: standard output is not the usage" ;;
  version) [ "$out" = "$name $version" ] || fail "$context: standard output is \"$out\", not \"$name $version\"" ;;
  empty) [ -z "$out" ] || fail "$context: standard output is not empty" ;;
  esac
  first_line="$(head -n 1 "$work/stderr")"
  case "$expected_err" in
  empty) [ ! -s "$work/stderr" ] || fail "$context: standard error is not empty" ;;
  usage-after)
    [[ "$first_line" == "$refusal_start \""*'"; the options are --record, --zoom, --fit, --help and --version' ]] ||
      fail "$context: standard error starts with \"$first_line\", not the refusal"
    [ "$(tail -n +2 "$work/stderr")" = "$usage" ] || fail "$context: the usage does not follow the refusal"
    ;;
  second-picture)
    [[ "$first_line" == "$name: shows one picture, and \""*'" is a second; name one' ]] ||
      fail "$context: standard error starts with \"$first_line\", not the refusal of a second picture"
    [ "$(tail -n +2 "$work/stderr")" = "$usage" ] || fail "$context: the usage does not follow the refusal"
    ;;
  record-without-file)
    [ "$first_line" = "$name: --record needs the file to write the session into" ] ||
      fail "$context: standard error starts with \"$first_line\", not the refusal"
    [ "$(tail -n +2 "$work/stderr")" = "$usage" ] || fail "$context: the usage does not follow the refusal"
    ;;
  record-refused)
    [[ "$first_line" == "$name: cannot record the session into \""*'"'": "*"; name another file after --record" ]] ||
      fail "$context: standard error starts with \"$first_line\", not the refusal"
    ;;
  no-display) [[ "$first_line" == "$no_display"* ]] || fail "$context: standard error starts with \"$first_line\"" ;;
  bad-value)
    [[ "$first_line" == "$name: --"*" takes "* ]] ||
      fail "$context: standard error starts with \"$first_line\", not what the option takes"
    [ "$(tail -n +2 "$work/stderr")" = "$usage" ] || fail "$context: the usage does not follow the refusal"
    ;;
  esac
done

# What the usage must say: the options and where to read more.
for expected in "Usage: $name [OPTION]... [PICTURE]" --record --zoom --fit --help --version F1 F11 Ctrl+S Ctrl+M \
  "man 6 $name" README.md PNG JPEG tmp400.bmp; do
  [[ "$usage" == *"$expected"* ]] || fail "(--help): the usage does not say \"$expected\""
done

named_readme="$(tail -n 1 <<<"$usage")"
named_readme="${named_readme%.}"
[[ "$named_readme" == /* ]] && cmp -s "$named_readme" "$readme" ||
  fail "(--help): the usage ends with \"$named_readme\", not the build tree's copy of $readme"

# --zoom scales through QT_SCALE_FACTOR, so the two together are refused before any display is needed.
status=0
(cd "$work" && exec timeout 30 env -u DISPLAY QT_SCALE_FACTOR=2 "$program" --zoom 2 >"$work/stdout" 2>"$work/stderr") || status=$?
[ "$status" = 2 ] || fail "(--zoom 2 with QT_SCALE_FACTOR=2): exit status $status instead of 2"
grep -q "^$name: --zoom and QT_SCALE_FACTOR both scale the window" "$work/stderr" ||
  fail "(--zoom 2 with QT_SCALE_FACTOR=2): standard error does not refuse the two together"

# A refused recording leaves the picture as it was, and one that starts records into its file.
[ "$(cat "$work/tmp400.bmp")" = picture ] || fail "(--record tmp400.bmp): the picture was written over"
[ -f "$work/session.txt" ] || fail "(--record session.txt): the file was not made"

# An answer that cannot be written is an error.
status=0
(cd "$work" && exec timeout 30 env -u DISPLAY "$program" --version >/dev/full 2>"$work/stderr") || status=$?
[ "$status" = 1 ] || fail "(--version >/dev/full): exit status $status instead of 1"
grep -q "^$name: cannot write the version: " "$work/stderr" || fail "(--version >/dev/full): no report of the failed write"

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS ($name command line)"
