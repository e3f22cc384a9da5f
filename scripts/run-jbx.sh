#!/usr/bin/env bash
# Runs jbx for `make run`. Without a display it starts its own Xvfb, uses the fetched
# SwiftShader (unless VK_ICD_FILENAMES is set) with CPU adapters accepted, and leaves
# a screenshot of the window in screen.png.
# Usage: run-jbx.sh BUILD_DIR TICKS   (runs in BUILD_DIR/run)
set -u
build=$(cd "$1" && pwd)
ticks=$2
mkdir -p "$build/run"
cd "$build/run"
xvfb_pid=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  # -noreset: the screenshots connect and leave while the program starts; a server that
  # resets after its last client refuses connections meanwhile.
  exec 3< <(Xvfb -displayfd 1 -noreset -screen 0 1600x1200x24 -nolisten tcp -extension MIT-SHM 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r number <&3
  export DISPLAY=":$number"
  export JBX_ALLOW_CPU_ADAPTER=1
  export VK_ICD_FILENAMES="${VK_ICD_FILENAMES:-$build/third_party/swiftshader/vk_swiftshader_icd.json}"
  shot=1
fi
../bin/jbx "$ticks" &
jbx_pid=$!
if [ -n "${shot:-}" ]; then
  # ImageMagick's own convert (a same-named helper may come first on PATH).
  convert=/usr/bin/convert
  [ -x "$convert" ] || convert=convert
  # Keep the last picture taken while the program still runs: its window at the end.
  while kill -0 "$jbx_pid" 2>/dev/null; do
    xwd -root -display "$DISPLAY" -silent 2>/dev/null > screen.xwd.tmp &&
      kill -0 "$jbx_pid" 2>/dev/null && mv screen.xwd.tmp screen.xwd
    sleep 0.2
  done
  rm -f screen.xwd.tmp
  [ -f screen.xwd ] && "$convert" xwd:screen.xwd screen.png && rm -f screen.xwd
fi
wait "$jbx_pid"
status=$?
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
if [ -f logs/jbx.log ]; then echo "---- $build/run/logs/jbx.log"; cat logs/jbx.log; fi
[ -f screen.png ] && echo "---- screenshot: $build/run/screen.png"
exit $status
