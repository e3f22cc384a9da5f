#!/usr/bin/env bash
# Runs jbx for `make run`. Without a display it starts its own Xvfb, uses the fetched
# SwiftShader (unless VK_ICD_FILENAMES is set) with CPU adapters accepted, leaves a
# picture of the program's own window (the last taken while it ran) in screen.png and
# says what the window showed.
# Usage: run-jbx.sh BUILD_DIR TICKS [INPUT_SCRIPT_FILE]   (runs in BUILD_DIR/run)
set -u
build=$(cd "$1" && pwd)
ticks=$2
script=()
if [ -n "${3:-}" ]; then
  script=(--input-script "$(tr -d '\r\n' < "$3")") || exit 1
fi
mkdir -p "$build/run"
cd "$build/run"
xvfb_pid=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  # -noreset: the screenshots connect and leave while the program starts; a server that
  # resets after its last client refuses connections meanwhile. The tunables keep the
  # server's large request buffers in its heap: a frame presented through the socket
  # otherwise costs the server a fresh mapping of the frame's size, every frame.
  exec 3< <(GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=268435456 \
    Xvfb -displayfd 1 -noreset -screen 0 1600x1200x24 -nolisten tcp +extension MIT-SHM 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r number <&3
  export DISPLAY=":$number"
  export JBX_ALLOW_CPU_ADAPTER=1
  export VK_ICD_FILENAMES="${VK_ICD_FILENAMES:-$build/third_party/swiftshader/vk_swiftshader_icd.json}"
  shot=1
fi
../bin/jbx "$ticks" "${script[@]}" &
jbx_pid=$!
if [ -n "${shot:-}" ]; then
  # ImageMagick's own convert (a same-named helper may come first on PATH).
  convert=/usr/bin/convert
  [ -x "$convert" ] || convert=convert
  # The program's own window (its title is the program's name), pictured while it still
  # shows the game's picture: the last picture taken before the program ends is kept.
  title='dezodevev [jbx-native]'
  while kill -0 "$jbx_pid" 2>/dev/null; do
    win=$(xwininfo -display "$DISPLAY" -name "$title" 2>/dev/null | awk '/Window id:/ {print $4; exit}')
    if [ -n "$win" ] && xwd -id "$win" -display "$DISPLAY" -silent 2>/dev/null > screen.xwd.tmp &&
      kill -0 "$jbx_pid" 2>/dev/null; then
      mv screen.xwd.tmp screen.xwd
    fi
    sleep 0.2
  done
  rm -f screen.xwd.tmp
  [ -f screen.xwd ] && "$convert" xwd:screen.xwd screen.png && rm -f screen.xwd
fi
wait "$jbx_pid"
status=$?
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
if [ -f logs/jbx.log ]; then echo "---- $build/run/logs/jbx.log"; cat logs/jbx.log; fi
if [ -f screen.png ]; then
  echo "---- screenshot of the window: $build/run/screen.png"
  # What the window showed, in words: its size and colours.
  read -r size colours pixel < <("$convert" screen.png -format '%wx%h %k %[pixel:p{0,0}]' info: 2>/dev/null)
  if [ "${colours:-}" = 1 ]; then
    case "$pixel" in
      *"(0,0,0)"|black|"gray(0)") what="all black: the placeholder screen, shown until the game's screens exist" ;;
      *) what="one colour, $pixel" ;;
    esac
  else
    what="${colours:-?} colours"
  fi
  echo "---- the window showed ${size:-?}, $what"
elif [ -n "${shot:-}" ]; then
  echo "---- no screenshot: the program's window was never found on $DISPLAY"
fi
exit $status
