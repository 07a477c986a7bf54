#!/usr/bin/env bash
# Runs shellcheck at warning level over every shell script of the source tree: the *.sh files, sourced ones among
# them, and the programs whose first line names a shell. The tree's .shellcheckrc has each sourced helper followed
# from the folder of the script that sources it.
#   tests/scripts/shellcheck_all.sh SOURCE-TREE
set -euo pipefail
cd "$1"
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck is not installed: scripts/install-deps.sh test installs it" >&2
  exit 1
fi

scripts=()
while IFS= read -r -d '' file; do
  if [[ "$file" == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh$'; then
    scripts+=("$file")
  fi
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name '*.sh' -o -perm -u+x \) -print0 | sort -z)

shellcheck --severity=warning "${scripts[@]}"
echo "shellcheck: no warnings in ${#scripts[@]} scripts"
