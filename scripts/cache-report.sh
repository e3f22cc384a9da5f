#!/usr/bin/env bash
# Prints what the compiler cache did for a run from its statistics log (ccache's
# CCACHE_STATSLOG): compiles, hits and misses, and the sources that missed.
# Usage: scripts/cache-report.sh LOG
set -euo pipefail
log=$1
[ -s "$log" ] || { echo "compiler cache: no compile went through it"; exit 0; }
awk '
  /^# / { source = $2; next }
  $0 == "direct_cache_hit" || $0 == "preprocessed_cache_hit" { hits++ }
  $0 == "cache_miss" { misses++; missed[source]++ }
  END {
    printf "compiler cache: %d compiles, %d hits, %d misses\n", hits + misses, hits, misses
    n = 0
    for (s in missed) if (n++ < 20) printf "  missed: %s (%d)\n", s, missed[s]
    if (n > 20) printf "  ... and %d more sources\n", n - 20
  }' "$log"
