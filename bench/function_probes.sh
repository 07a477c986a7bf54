# shellcheck shell=bash
# Sourced by the measured runs that probe functions from outside: finding a function by its name, and probing it
# under names of this run's own, removed when the run ends.
#
# Uprobes live in the kernel, for the whole machine, and perf refuses an event name that any group already uses:
# a run with fixed names would fail beside another run, or fail to start after one that was killed. Every run
# therefore names its group and its events with a tag of its own, and takes them all away on exit, signals
# included; its reports read the events under their plain names (probe_events).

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

# The tag of this run: the shell's process number and random bits, as runs in other process namespaces of the
# same kernel may have the same number.
probe_tag="$$x$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')"
# This run's group: "probe_events" and the recorders name its events by it.
probe_group="waves_${probe_tag}"

# Removes every probe of this run's group; the measured runs call it from their exit trap.
remove_probes() {
  [ -n "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ] || perf probe -q -d "${probe_group}:*" >/dev/null 2>&1 || true
}

# Makes INT, TERM and HUP end the run through its exit trap, so that its probes go with it.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Places a probe PROBE at DEFINITION in BINARY: an address, with "%return" and fetched arguments as perf probe
# takes them. Ends the run with the reason when it fails.
#   place_probe PROBE BINARY DEFINITION...
place_probe() {
  local probe="$1" binary="$2"
  shift 2
  perf probe -q -x "$binary" -a "${probe_group}:${probe}_${probe_tag}=$*" >/dev/null 2>&1 ||
    { echo "cannot place the probe $probe ($*) in $binary" >&2; exit 1; }
}

# Places an entry probe PROBE and a return probe PROBE__return on the function of BINARY named NAME up to its
# parameters; with WAVES_PROBES_ONLY_LOOKED_UP set, only finds the function, as a test does where no probe may
# be placed. Ends the run with the reason when either fails.
#   probe_function PROBE BINARY NAME
probe_function() {
  local probe="$1" binary="$2" name="$3" address
  address="$(function_address "$binary" "$name")" || exit 1
  [ -z "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ] || return 0
  place_probe "$probe" "$binary" "$address"
  place_probe "$probe" "$binary" "${address}%return"
}

# The events of this run's group, as perf record's -e takes them.
probe_event_pattern() {
  echo "${probe_group}:*"
}

# Prints the events recorded in the perf data file FILE, one a line: the time in milliseconds, the event's plain
# name (tick, tick__return, sched_process_exec, ...) and the rest of perf's line (fetched arguments). Further
# arguments go to perf script: --show-switch-events adds the switches of a recording made with --switch-events, as
# PERF_RECORD_SWITCH IN, OUT or OUT preempt.
#   probe_events FILE [PERF-SCRIPT-OPTION...]
probe_events() {
  perf script -i "$1" -F time,event,trace "${@:2}" 2>/dev/null | awk -v group="$probe_group" -v tag="_$probe_tag" '
    {
      time = $1; sub(":$", "", time); event = $2; sub(":$", "", event)
      sub("^" group ":", "", event); sub("^[a-z_]+:", "", event); sub(tag, "", event)
      $1 = ""; $2 = ""; rest = $0; sub(/^ +/, "", rest)
      printf "%.3f %s %s\n", time * 1000, event, rest
    }'
}
