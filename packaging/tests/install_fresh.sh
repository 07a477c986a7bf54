#!/usr/bin/env bash
# Installs a build into an empty prefix, the way a person installs it.
#   install_fresh.sh BUILD-DIR PREFIX
set -euo pipefail
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
