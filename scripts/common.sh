# shellcheck shell=bash
# Sourced by the project's commands: the source folder as the current one, the number of parallel jobs,
# headings, and the Release build of what a command runs.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1

# WAVES_JOBS caps the parallel build and test jobs; every core by default.
jobs="${WAVES_JOBS:-$(nproc)}"

# A heading before each phase of a command's work.
heading() {
  printf '\n==== %s ====\n' "$*"
}

# ON in continuous integration (CI set to anything but false or 0), where any compiler warning fails the
# build; OFF elsewhere.
warnings_as_errors() {
  case "${CI:-}" in
  "" | false | 0) echo OFF ;;
  *) echo ON ;;
  esac
}

# Builds the given targets in the Release tree, build/release. A tree first made here, to run a program,
# leaves the tests and benchmarks out and so needs only the build layer; the test command adds them.
build_release_targets() {
  if [ ! -f build/release/CMakeCache.txt ]; then
    cmake --preset release -DWAVES_BUILD_TESTS=OFF -DWAVES_BUILD_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build --preset release -j "$jobs" --target "$@"
}
