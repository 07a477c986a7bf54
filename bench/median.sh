# shellcheck shell=bash
# Sourced by the measured runs: the one median that all of them take, of their runs' figures and, inside their awk
# reports, of the ticks they timed. The middle value of an odd count, the mean of the two middle values of an even
# count, as Google Benchmark's medians are.

# An awk function, median(values, count): the median of values[1..count], which it sorts in place (an insertion
# sort: a few hundred values at most). Put it in front of an awk program: awk "$median_awk"'...'.
median_awk='
function median(values, count,   i, j, x) {
  for (i = 2; i <= count; ++i) { x = values[i]; j = i - 1; while (j > 0 && values[j] > x) { values[j + 1] = values[j]; --j } values[j + 1] = x }
  if (count == 0) return "nan"
  return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
}'

# Prints the median of the numbers on standard input, one a line; a line that is no number (a run that saw
# nothing prints "nan") is left out.
median() {
  awk "$median_awk"'$1 ~ /^-?[0-9]+([.][0-9]*)?$/ { v[++n] = $1 + 0 } END { print median(v, n) }'
}
