#!/usr/bin/env bash
# Builds every libFuzzer target of a fuzz build folder and runs each for a short,
# fixed time over a copy of its seeds, `jobs` at a time (the build with `build_jobs`, by
# default as many). Fails when a target finds a crash.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3 build_jobs=${4:-$3}
list=$build/fuzz_targets.txt
if [ ! -f "$list" ]; then
  echo "no fuzz targets"
  exit 0
fi
targets=$(cut -d' ' -f1 "$list" | tr '\n' ' ')
bash "$(dirname "$0")/quiet-build.sh" "$build" "$build_jobs" --target $targets
# Each target runs single-threaded, so they run side by side, up to one per job.
run_one() {
  local build=$1 seconds=$2 target=$3 seeds=$4
  local corpus=$build/corpus/$target
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  local exe
  exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  if (cd "$build" && "$exe" -max_total_time="$seconds" -print_final_stats=0 "$corpus" \
        > "$build/$target.log" 2>&1); then
    echo "fuzzed $target for ${seconds}s: passed"
    echo pass > "$build/$target.result"
  else
    echo "fuzzed $target for ${seconds}s: FAILED"
    tail -n 40 "$build/$target.log"
    echo fail > "$build/$target.result"
  fi
}
export -f run_one
rm -f "$build"/*.result
xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" "$3"' "$build" "$seconds" < "$list"
passed=$(cat "$build"/*.result 2>/dev/null | grep -c pass || true)
failed_names=""
for t in $(cut -d' ' -f1 "$list"); do
  if [ "$(cat "$build/$t.result" 2>/dev/null)" != pass ]; then
    failed_names="$failed_names $t"
  fi
done
failed=$(echo $failed_names | wc -w)
echo "fuzz: $passed passed, $failed failed${failed_names:+:$failed_names}"
# The failing logs again at the end, where a shortened CI log still shows them.
for t in $failed_names; do
  echo "---- $t ----"
  tail -n 25 "$build/$t.log" 2>/dev/null || echo "(no log: the target did not run)"
done
[ "$failed" -eq 0 ]
