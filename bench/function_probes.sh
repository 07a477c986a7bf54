# Sourced by the measured runs that probe functions from outside: finding a function by its name, and probing it.

# Prints the address, as 0x..., of the first function defined in BINARY whose demangled name begins with NAME,
# looked up in its symbol table and, for a library, in its dynamic symbols. Naming a function up to its opening
# parenthesis finds it whatever its parameters. Fails with the reason when there is none.
#   address="$(function_address BINARY NAME)"
function_address() {
  local binary="$1" name="$2" address
  address="$({ nm -C --defined-only "$binary" 2>/dev/null; nm -C -D --defined-only "$binary" 2>/dev/null; } |
    awk -v name="$name" '
      $2 ~ /^[TtWi]$/ && !found {
        symbol = $0
        sub(/^[0-9a-f]+ [A-Za-z] /, "", symbol)
        sub(/@.*/, "", symbol)
        if (index(symbol, name) == 1 && symbol !~ /\[clone /) { print $1; found = 1 }
      }')"
  if [ -z "$address" ]; then
    echo "no function $name in $binary: was it renamed, or is this a build without symbols?" >&2
    return 1
  fi
  printf '0x%x\n' "$((16#$address))"
}

# Places an entry and a return probe GROUP:PROBE on the function of BINARY named NAME up to its parameters; with
# WAVES_PROBES_ONLY_LOOKED_UP set, only finds the function, as a test does where no probe may be placed. Ends the
# run with the reason when either fails.
#   probe_function GROUP PROBE BINARY NAME
probe_function() {
  local group="$1" probe="$2" binary="$3" name="$4" address
  address="$(function_address "$binary" "$name")" || exit 1
  [ -z "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ] || return 0
  perf probe -q -x "$binary" -a "${group}:${probe}=${address}" -a "${group}:${probe}=${address}%return" \
    >/dev/null 2>&1 || { echo "cannot probe $name in $binary" >&2; exit 1; }
}
