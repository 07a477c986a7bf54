#!/usr/bin/env bash
# The timed run of lagoon inside a private Xvfb with Mesa: SECONDS (default 10) with "Rain" checked and the
# pointer dragged without a pause, its ticks counted and timed from outside by uprobes (needs root), and its
# resident set size.
#   scripts/profile.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

scripts/install-deps.sh build display profile
build_release_targets lagoon sample_picture >/dev/null
exec tests/gui/with_xvfb.sh -- bench/lagoon_tick_run.sh build/release/app/lagoon build/release/sample/tmp400.bmp \
  "${1:-10}"
