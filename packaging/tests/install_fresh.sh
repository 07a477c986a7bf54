#!/usr/bin/env bash
# Installs a build into an empty prefix, the way a person installs it.
#   install_fresh.sh BUILD-DIR PREFIX
# The prefix is given relative to the folder the installation runs in, as a person may type it: the menu
# entries must still name absolute folders.
set -euo pipefail
build="$(realpath "$1")"
prefix="$2"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cd "$(dirname "$prefix")"
cmake --install "$build" --prefix "$(basename "$prefix")"
