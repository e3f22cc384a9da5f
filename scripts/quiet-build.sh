#!/usr/bin/env bash
# Builds a build folder with its output in <folder>/build.log (or the file JBX_BUILD_LOG
# names), so that a build running beside a test stage leaves that stage's output readable;
# on failure the failed steps and their errors are shown.
# Usage: scripts/quiet-build.sh FOLDER JOBS [cmake --build options...]
set -uo pipefail
build=$1 jobs=$2
shift 2
log=${JBX_BUILD_LOG:-$build/build.log}
if cmake --build "$build" -j "$jobs" "$@" > "$log" 2>&1; then
  exit 0
fi
echo "build of $build failed (whole log: $log):"
if grep -q '^FAILED: ' "$log"; then
  sed -n '/^FAILED: /,$p' "$log" | head -n 200
else
  tail -n 60 "$log"
fi
exit 1
