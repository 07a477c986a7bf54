#!/usr/bin/env bash
# Checks an installation: exactly the expected files and links, the sample picture as built, and for each program a
# menu entry that starts it in the sample picture's folder, a manual page that man shows without a warning
# and that names the installation's folders, its icon and its software-centre description; the replay drivers and
# their one manual page, under both their names.
#   check_tree.sh ROOT PREFIX SAMPLE ID-PREFIX ICON-SIZES MOVIE-ENCODER
# ICON-SIZES lists the sizes of the icon bitmaps, one word: 16,22,...
# The files are under ROOT/PREFIX; the menu entries name them under PREFIX, as on the machine they serve.
# MOVIE-ENCODER is the movie encoder module's path under PREFIX.
set -euo pipefail
root="$1"
prefix="$2"
sample="$3"
id_prefix="$4"
icon_sizes="${5//,/ }"
movie_encoder="$6"
tree="$root$prefix"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The one value of a key in a menu entry's main group.
entry_value() {
  sed -n "s/^$2=//p" "$1"
}

expected="$(mktemp)"
trap 'rm -f "$expected"' EXIT
{
  echo bin/lagoon
  echo bin/lagoon-replay
  echo bin/shallows
  echo bin/shallows-replay
  echo share/man/man1/lagoon-replay.1.gz
  echo "$movie_encoder"
  echo share/doc/waves/CHANGELOG.md
  echo share/doc/waves/README.md
  echo share/doc/waves/changelog.gz
  echo share/doc/waves/copyright
  echo share/waves/tmp400.bmp
  for program in lagoon shallows; do
    echo "share/man/man6/$program.6.gz"
    echo "share/applications/$id_prefix.$program.desktop"
    echo "share/icons/hicolor/scalable/apps/$id_prefix.$program.svg"
    for size in $icon_sizes; do
      echo "share/icons/hicolor/${size}x$size/apps/$id_prefix.$program.png"
    done
    echo "share/metainfo/$id_prefix.$program.metainfo.xml"
  done
} | LC_ALL=C sort >"$expected"
diff -u "$expected" <(cd "$tree" && find . -type f -printf '%P\n' | LC_ALL=C sort) ||
  fail "the files under $tree are not the expected ones (- missing, + unexpected)"
[ "$(cd "$tree" && find . -type l -printf '%P -> %l\n')" = "share/man/man1/shallows-replay.1.gz -> lagoon-replay.1.gz" ] ||
  fail "the links under $tree are not shallows-replay's manual page alone: $(cd "$tree" && find . -type l -printf '%P -> %l ')"

cmp -s "$sample" "$tree/share/waves/tmp400.bmp" || fail "share/waves/tmp400.bmp is not the built sample picture"

for program in lagoon shallows; do
  id="$id_prefix.$program"
  entry="$tree/share/applications/$id.desktop"
  [ -x "$tree/bin/$program" ] || fail "bin/$program is not executable"
  [ -f "$entry" ] || continue
  [ "$(entry_value "$entry" Exec)" = "$prefix/bin/$program %f" ] ||
    fail "$id.desktop: Exec=$(entry_value "$entry" Exec), expected $prefix/bin/$program %f"
  for type in image/bmp image/png image/jpeg image/gif image/webp image/tiff; do
    [[ ";$(entry_value "$entry" MimeType)" == *";$type;"* ]] || fail "$id.desktop: MimeType does not list $type"
  done
  [ "$(entry_value "$entry" Path)" = "$prefix/share/waves" ] ||
    fail "$id.desktop: Path=$(entry_value "$entry" Path), expected $prefix/share/waves"
  [ "$(entry_value "$entry" Icon)" = "$id" ] || fail "$id.desktop: Icon=$(entry_value "$entry" Icon), expected $id"
  page="$tree/share/man/man6/$program.6.gz"
  if [ -f "$page" ]; then
    # Read whole before matching, so that man is never cut off mid-write.
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$program.6: man warns: $warnings"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)"
    for expected in "$program - " "$prefix/share/waves/tmp400.bmp" "$prefix/share/doc/waves/README.md" \
      --help --version --zoom --fit --record F11 "Waves (paused)" LP_NUM_THREADS QT_QPA_PLATFORM "EXIT STATUS" \
      "Wall Toggle" "Ctrl+O" "JPEG" "Ctrl+S" "Ctrl+M" "KEEPING A SESSION" "$program-replay(1)"; do
      [[ "$text" == *"$expected"* ]] || fail "$program.6 does not say \"$expected\""
    done
  fi
  grep -q '<svg ' "$tree/share/icons/hicolor/scalable/apps/$id.svg" || fail "$id.svg holds no SVG picture"
  for size in $icon_sizes; do
    bitmap="$tree/share/icons/hicolor/${size}x$size/apps/$id.png"
    [ ! -f "$bitmap" ] || [ "$(identify -format '%m %wx%h' "$bitmap")" = "PNG ${size}x$size" ] ||
      fail "$bitmap is not a ${size}x$size PNG"
  done
  metainfo="$tree/share/metainfo/$id.metainfo.xml"
  grep -q "<id>$id</id>" "$metainfo" || fail "$id.metainfo.xml does not give the id $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "$id.metainfo.xml does not name $id.desktop as what launches it"
  # Every way to open a picture.
  for way in "$program photo.jpg" "Open with" "dropped on the window" "Ctrl+O" "WebP"; do
    grep -qF "$way" "$metainfo" || fail "$id.metainfo.xml does not say \"$way\""
  done
done

# Man reads one page for the two drivers under either name, without a warning.
for driver in lagoon-replay shallows-replay; do
  [ -x "$tree/bin/$driver" ] || fail "bin/$driver is not executable"
  page="$tree/share/man/man1/$driver.1.gz"
  [ -e "$page" ] || continue
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$driver.1: man warns: $warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)"
  for expected in "lagoon-replay, shallows-replay - " "$prefix/share/doc/waves/README.md" "$prefix/$movie_encoder" \
    "$prefix/share/waves/tmp400.bmp" --frames --movie --help "dump png" "rain rate" "EXIT STATUS" "Ctrl+Shift+S"; do
    [[ "$text" == *"$expected"* ]] || fail "$driver.1 does not say \"$expected\""
  done
done

# Told apart at a glance: the two icons' average colours at the smallest size lie far apart.
means=()
for program in lagoon shallows; do
  means+=("$(convert "$tree/share/icons/hicolor/16x16/apps/$id_prefix.$program.png" -background white -alpha remove \
    -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:)")
done
apart="$(awk -v a="${means[0]}" -v b="${means[1]}" 'BEGIN { split(a, x, " "); split(b, y, " ")
  for (i = 1; i <= 3; i++) d += (x[i] - y[i]) ^ 2; print (sqrt(d) >= 0.25) ? "yes" : "no" }')"
[ "$apart" = yes ] || fail "the two programs' icons look alike: average colours ${means[0]} and ${means[1]}"

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS: the installation under $tree"
