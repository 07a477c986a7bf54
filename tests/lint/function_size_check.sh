#!/usr/bin/env bash
# Fails when a function of the programs' own code has a body of more than LIMIT lines (60 unless given), blank and
# comment lines included: clang-tidy's readability-function-size over every .cpp file of the source tree but the
# tests', the benchmarks' and the fuzzers', as the build tree compiles it, and over the headers of the same folders
# that they include. A file that the build tree does not compile, or that clang-tidy cannot parse, fails it too.
#   tests/lint/function_size_check.sh SOURCE-TREE BUILD-TREE [LIMIT]
set -euo pipefail
source_tree="$(cd "$1" && pwd)"
build_tree="$(cd "$2" && pwd)"
limit="${3:-60}"
database="$build_tree/compile_commands.json"
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is not installed: scripts/install-deps.sh test installs it" >&2
  exit 1
fi
if [ ! -f "$database" ]; then
  echo "$database is missing: configure the build tree with CMAKE_EXPORT_COMPILE_COMMANDS=ON, as the presets do" >&2
  exit 1
fi

# The folders of the programs' code: every top folder with C++ sources but the tests', the benchmarks', the
# fuzzers' and a build tree's.
folders=()
sources=()
for folder in "$source_tree"/*/; do
  folder="${folder%/}"
  case "$(basename "$folder")" in
  tests | bench | fuzz) continue ;;
  esac
  if [[ "$build_tree/" == "$folder/"* ]] || [ -f "$folder/CMakeCache.txt" ]; then
    continue
  fi
  mapfile -t found < <(find "$folder" -name '*.cpp' | sort)
  if [ ${#found[@]} -gt 0 ]; then
    folders+=("$(basename "$folder")")
    sources+=("${found[@]}")
  fi
done
missing=0
for file in "${sources[@]}"; do
  if ! grep -qF "\"file\": \"$file\"" "$database"; then
    echo "${file#"$source_tree"/} is not compiled in $build_tree: check it in a tree that builds every program" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] || exit 1

# A header is reported once for each file that includes it: each finding is printed once.
quoted_tree="$(sed 's/[][\.^$*+?(){}|]/\\&/g' <<<"$source_tree")"
header_filter="^$quoted_tree/($(
  IFS='|'
  echo "${folders[*]}"
))/"
jobs="$(nproc)"
[ "$jobs" -le 4 ] || jobs=4
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
status=0
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 4 -P "$jobs" clang-tidy -p "$build_tree" --quiet --checks='-*,readability-function-size' \
    --warnings-as-errors='readability-function-size' --header-filter="$header_filter" \
    --config="{CheckOptions: [{key: readability-function-size.LineThreshold, value: $limit}]}" \
    >"$report" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  awk '/: error: / { finding = $0; next }
       finding != "" && /: note: / { print finding; print "    " $0; finding = ""; next }
       /error/ { print }' "$report" | awk '!seen[$0]++' >&2
  echo "functions of more than $limit lines, or files that cannot be parsed: split each function into pieces" \
    "that read well on their own" >&2
  exit 1
fi
echo "function size: no function of more than $limit lines in the ${#sources[@]} source files of ${folders[*]}"
