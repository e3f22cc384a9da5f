#!/usr/bin/env bash
# Builds every libFuzzer target of a fuzz build folder and runs each for a short,
# fixed time over a copy of its seeds. Fails when a target finds a crash.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3
list=$build/fuzz_targets.txt
if [ ! -f "$list" ]; then
  echo "no fuzz targets"
  exit 0
fi
targets=$(cut -d' ' -f1 "$list" | tr '\n' ' ')
cmake --build "$build" -j "$jobs" --target $targets
passed=0 failed=0
while read -r target seeds; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  echo "fuzzing $target for ${seconds}s"
  if (cd "$build" && "$exe" -max_total_time="$seconds" -print_final_stats=0 "$corpus" \
        > "$build/$target.log" 2>&1); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -n 40 "$build/$target.log"
  fi
done < "$list"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
