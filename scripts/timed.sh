#!/usr/bin/env bash
# Runs a command and prints its wall and CPU time (user + sys of it and every process it
# waited for) when it ends, also on failure. With JBX_STAGE_TIMES set, the line is added
# to that file too, for a summary at the end of a run of several stages.
# Usage: scripts/timed.sh LABEL COMMAND [ARG...]
set -uo pipefail
label=$1
shift
times_file=$(mktemp)
exec 3>&2
TIMEFORMAT='%R %U %S'
{ time "$@" 2>&3 3>&-; } 2> "$times_file"
status=$?
line=$(awk -v label="$label" -v rc="$status" '{
  printf "%-18s wall %d:%02d (%4.0f s)  CPU %6.0f s (user %.0f, sys %.0f)%s",
    label ":", $1 / 60, $1 % 60, $1, $2 + $3, $2, $3, rc ? "  exit " rc : "" }' "$times_file")
rm -f "$times_file"
echo "time: $line"
[ -z "${JBX_STAGE_TIMES:-}" ] || echo "$line" >> "$JBX_STAGE_TIMES"
exit "$status"
