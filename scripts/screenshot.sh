#!/usr/bin/env bash
# Makes the README's picture of lagoon: a stroke and rain over the sample picture, inside a private Xvfb with
# Mesa, written as a PNG of at most 150 KB.
#   scripts/screenshot.sh [OUTPUT]    (default docs/screenshot.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="${1:-docs/screenshot.png}"
scripts/install-deps.sh build display
build_release_targets lagoon sample_picture >/dev/null
tests/gui/with_xvfb.sh -- tools/readme_screenshot.sh build/release/app/lagoon build/release/sample/tmp400.bmp \
  "$output"
