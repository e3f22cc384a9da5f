#!/usr/bin/env bash
# Prints the table of tests/test_costs.txt (below its comment lines) from the timings ctest
# kept in the given build folders, normal and sanitizer: every test of at least two
# seconds, by name; a name in both (a case of a program-run binary) keeps the longer time.
# Run it after a whole `make test` and replace the table with what it prints.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <build folder>..." >&2; exit 2; }
for build in "$@"; do
  data=$build/Testing/Temporary/CTestCostData.txt
  [ -f "$data" ] || { echo "$data: no timings (run ctest there first)" >&2; exit 1; }
  awk '$0 == "---" { exit } NF == 3 && $2 > 0 && $3 >= 2 { print $1, $3 }' "$data"
done | awk '!($1 in m) || $2 > m[$1] { m[$1] = $2 } END { for (k in m) printf "%s %.1f\n", k, m[k] }' |
  LC_ALL=C sort
