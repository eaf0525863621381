#!/usr/bin/env bash
# The window as the desktop sees it: on a private X server, each program's
# window has the class its desktop entry names (WM_CLASS) and carries the
# suite's icon (_NET_WM_ICON, 64 x 64), also a trainer started from a
# launcher whose environment names another class.
# usage: window_identity.sh BUILD/bin   (exit 77: Xvfb or a tool is missing)
set -u
bin=$(cd "$1" && pwd)
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/lib/display.sh"
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_display 1024x768x24 "$work/xvfb.log" || { echo "skipped: Xvfb did not start"; exit 77; }
printf 'leak:libdbus-1.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/lists"
cd "$work/lists"
for name in zelvora2 zelstart; do
  SDL_VIDEO_X11_WMCLASS=inherited "$bin/$name" --window </dev/null >/dev/null 2>&1 &
  program=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$program" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "$name opened no window"
  else
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$name\", \"$name\"" ] || fail "$name's window: $class"
    icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | head -c 200)
    [[ $icon == "_NET_WM_ICON = 64, 64, "* ]] || fail "$name's window has no 64 x 64 icon: $icon"
  fi
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  program=""
done
exit $((failures > 0))
