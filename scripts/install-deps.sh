#!/usr/bin/env bash
# Installs the Debian packages that the named layers of work need and this machine does not have yet.
#   scripts/install-deps.sh LAYER...
# Layers:
#   build     building both programs and running them: compiler, CMake, Ninja, Qt with its Wayland platform,
#             OpenGL, Mesa's drivers, a font, FFmpeg's libraries for the movies
#   display   a private X server, Qt's Wayland platform, and the tools that drive windows and photograph them
#   test      the test suite on top of build: display, GoogleTest, Google Benchmark, Xlib's headers, window
#             managers (openbox, icewm, xfwm4, fluxbox, metacity) and Wayland compositors (weston, mutter,
#             kwin_wayland, with Xwayland) to run the programs on, a session bus, the validators of
#             menu entries and software-centre descriptions, the Debian package tools and lintian, man, the
#             linter that the suite runs over the project's shell scripts (shellcheck), clang-tidy, which holds
#             the programs' functions to 60 lines, and the readers of the movies written (ffprobe, webpmux)
#   sanitize  clang and its sanitizer runtime
#   fuzz      clang and its libFuzzer runtime
#   profile   linux-perf and stress-ng, for the timed runs of lagoon (stress-ng keeps the other cores busy)
# Where a package's name changes between Debian releases, the one this machine's release offers is taken.
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh build|display|test|sanitize|fuzz|profile ..." >&2
  exit 2
}
[ $# -gt 0 ] || usage

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

lists_updated=false
# Reads the package lists once a run: a fresh machine has none, and a look-up in old ones may miss a package.
update_lists() {
  if ! $lists_updated; then
    "${sudo_cmd[@]}" apt-get update -qq
    lists_updated=true
  fi
}

# Both read the whole answer before matching it: with pipefail, grep -q leaving early would fail the pipe.
installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == *'install ok installed'* ]]
}

offered() {
  local policy
  policy="$(apt-cache policy "$1" 2>/dev/null)"
  grep -q 'Candidate: [^(]' <<<"$policy"
}

# Adds the first of the given packages that is installed or that this release offers; false when none is.
add_first_offered() {
  local package
  for package in "$@"; do
    if installed "$package"; then
      packages+=("$package")
      return 0
    fi
  done
  update_lists
  for package in "$@"; do
    if offered "$package"; then
      packages+=("$package")
      return 0
    fi
  done
  return 1
}

# The major version of the clang that the sanitizer and fuzzing builds use: the one on the PATH, or else
# the one that Debian's clang package of this release installs.
clang_major() {
  clang_version=""
  if command -v clang++ >/dev/null 2>&1; then
    clang_version="$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  fi
  if [ -z "$clang_version" ]; then
    update_lists
    clang_version="$(apt-cache depends clang 2>/dev/null |
      sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)"
  fi
  if [ -z "$clang_version" ]; then
    echo "install-deps.sh: cannot tell which clang this machine has or its Debian release offers;" \
      "install clang, then run this again" >&2
    exit 1
  fi
}

packages=()
add_layer() {
  case "$1" in
  build)
    # qt6-image-formats-plugins: Qt's readers of WebP and TIFF pictures, which the programs open.
    packages+=(build-essential cmake ninja-build pkg-config qt6-base-dev libqt6opengl6-dev libgl-dev
      libgl1-mesa-dri libglx-mesa0 libegl-mesa0 fonts-dejavu-core qt6-wayland qt6-image-formats-plugins)
    # zlib, which checks PNG's chunks and pixel data before the decoder sees them, and libtiff, whose messages the
    # picture loading takes through handlers of its own.
    packages+=(zlib1g-dev libtiff-dev)
    # The X11 protocol's event layout, which tells the window destroyed by another program.
    packages+=(libxcb1-dev)
    # FFmpeg's libraries, which encode the movies: the muxers, the encoders (H.264, VP9, GIF, WebP) and the colour
    # conversion.
    packages+=(libavformat-dev libavcodec-dev libswscale-dev libavutil-dev)
    # Qt's SVG plugins, which draw the window icon's bitmaps at build time: a package of their own in newer releases.
    add_first_offered qt6-svg-plugins libqt6svg6 || {
      echo "install-deps.sh: this Debian release offers neither qt6-svg-plugins nor libqt6svg6" \
        "(Qt's SVG plugins)" >&2
      exit 1
    }
    ;;
  display)
    packages+=(xvfb xauth xdotool x11-utils imagemagick qt6-wayland)
    ;;
  test)
    add_layer display
    # python3-pyatspi, at-spi2-core and a session bus (below): the accessibility test reads the window through
    # AT-SPI on a session bus of its own.
    packages+=(libgtest-dev googletest libbenchmark-dev libx11-dev openbox weston desktop-file-utils appstream
      python3-pyatspi at-spi2-core
      dpkg-dev lintian man-db shellcheck clang-tidy ffmpeg webp)
    # The other desktops the window is tested on: X11 window managers, and GNOME's and KDE's compositors with
    # the X server they run for X11 programs; xfwm4 reads its settings over a session bus of its own.
    packages+=(icewm xfwm4 fluxbox metacity mutter kwin-wayland xwayland)
    add_first_offered dbus-daemon dbus || {
      echo "install-deps.sh: this Debian release offers neither dbus-daemon nor dbus (a session bus)" >&2
      exit 1
    }
    ;;
  sanitize | fuzz)
    # The compiler-rt runtime matching that clang holds its sanitizers and libFuzzer.
    clang_major
    packages+=(clang)
    add_first_offered "libclang-rt-$clang_version-dev" || {
      echo "install-deps.sh: clang $clang_version is used here, but this Debian release offers no" \
        "libclang-rt-$clang_version-dev (its sanitizer and libFuzzer runtime); install a clang whose" \
        "libclang-rt-N-dev the release has" >&2
      exit 1
    }
    ;;
  profile)
    packages+=(linux-perf stress-ng)
    ;;
  *)
    echo "install-deps.sh: unknown layer $1" >&2
    usage
    ;;
  esac
}
for layer in "$@"; do
  add_layer "$layer"
done

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! installed "$package"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
update_lists
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
