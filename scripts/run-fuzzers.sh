#!/usr/bin/env bash
# Builds every libFuzzer target of a fuzz build folder (the sanitizer build, with clang) and
# runs each for a short, fixed time over a copy of its seeds, `jobs` at a time (the build
# with `build_jobs`, by default as many; see JBX_FUZZ_BESIDE below). Fails when a target
# finds a crash.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2 jobs=$3 build_jobs=${4:-$3}
list=$build/fuzz_targets.txt
if [ ! -f "$list" ]; then
  echo "no fuzz targets"
  exit 0
fi
targets=$(cut -d' ' -f1 "$list" | tr '\n' ' ')
# Its own log: the folder's build.log is the whole build's.
JBX_BUILD_LOG=$build/fuzz-build.log bash "$(dirname "$0")/quiet-build.sh" "$build" "$build_jobs" \
  --target $targets
# Each target runs single-threaded, so they run side by side: `jobs` at a time while the
# file JBX_FUZZ_BESIDE names exists (a stage running beside holds the other processors),
# up to `build_jobs` once it is gone.
run_one() {
  local build=$1 seconds=$2 target=$3 seeds=$4
  local corpus=$build/corpus/$target
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  local exe inputs
  # Not through testwork/ or the corpora: the tests running beside make and remove folders
  # there, and a find that meets one gone fails (under set -e that ended this target's run
  # without a word).
  exe=$(find "$build" \( -path "$build/testwork" -o -path "$build/corpus" \) -prune -o \
    -type f -name "$target" -perm -u+x -print 2>/dev/null | head -n 1 || true)
  if [ -z "$exe" ]; then
    echo "no executable $target in $build" > "$build/$target.log"
    echo "fuzzed $target: FAILED (no executable)"
    echo fail > "$build/$target.result"
    return
  fi
  inputs=$(find "$corpus" -maxdepth 1 -type f | wc -l)
  if (cd "$build" && "$exe" -max_total_time="$seconds" -print_final_stats=0 "$corpus" \
        > "$build/$target.log" 2>&1); then
    echo "fuzzed $target for ${seconds}s from a corpus of $inputs inputs: passed"
    echo pass > "$build/$target.result"
  else
    echo "fuzzed $target for ${seconds}s from a corpus of $inputs inputs: FAILED"
    tail -n 40 "$build/$target.log"
    echo fail > "$build/$target.result"
  fi
}
rm -f "$build"/*.result
limit() {
  if [ -n "${JBX_FUZZ_BESIDE:-}" ] && [ ! -e "$JBX_FUZZ_BESIDE" ]; then
    echo "$build_jobs"
  else
    echo "$jobs"
  fi
}
while read -r target seeds; do
  while [ "$(jobs -rp | wc -l)" -ge "$(limit)" ]; do sleep 1; done
  run_one "$build" "$seconds" "$target" "$seeds" < /dev/null &
done < "$list"
wait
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
