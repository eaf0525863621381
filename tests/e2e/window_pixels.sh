#!/usr/bin/env bash
# The window shows the exact pixels of the screen model. zelvora2 --window
# runs on a private X server and is driven with xdotool; screenshots of its
# window, scaled back from the 4:3 frame to 640 x 350, must equal pixel for
# pixel the headless pictures of the same screens (screen_picture). Also:
# a resized window letterboxes the frame at a whole scale; Ctrl+C, closing
# the window and SIGTERM end the program with their statuses; the launcher
# steps aside while the trainer it starts has its own window.
#
# usage: window_pixels.sh BUILD/bin   (exit 77: Xvfb or a tool is missing)
set -u

bin=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xdotool import convert compare identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
for program in zelvora2 screen_picture; do
  [ -x "$bin/$program" ] || { echo "FAIL: $bin/$program is not built"; exit 1; }
done

work=$(mktemp -d)
source "$(dirname "$0")/lib/display.sh"
trainer=""
cleanup() {
  [ -n "$trainer" ] && kill "$trainer" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if ! start_display 1280x1024x24 "$work/xvfb.log"; then
  echo "skipped: Xvfb did not start"
  exit 77
fi

# Built with the leak checker, the programs would fail at exit over what the
# desktop libraries under SDL keep until the process ends; only their
# allocations are let through.
printf 'leak:libdbus-1.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

window=""
# Starts the trainer in an empty folder and finds its window.
start_trainer() {
  local dir="$work/run.$1"
  mkdir -p "$dir"
  (cd "$dir" && exec "$bin/zelvora2" --window </dev/null >"$dir/out" 2>"$dir/err") &
  trainer=$!
  window=$(timeout 20 xdotool search --sync --name '^zelvora2$' | head -n1)
  if [ -z "$window" ]; then
    fail "$1: no zelvora2 window appeared: $(cat "$dir/err")"
    return 1
  fi
  xdotool windowfocus --sync "$window"
}

# expect_screen LABEL KEYS [CROP]: waits (10 s at most) until the window,
# cropped to CROP when given, shows what the headless trainer shows after
# KEYS.
expect_screen() {
  local label=$1 keys=$2 crop=${3:-}
  local expected="$work/$label.expected.png" shot="$work/$label.shot.png"
  local small="$work/$label.small.png" pictures
  pictures=$(mktemp -d "$work/pictures.XXXX")
  if ! "$bin/screen_picture" "$expected" --dir "$pictures" --keys "$keys"; then
    fail "$label: screen_picture failed"
    return 1
  fi
  local differing="no screenshot"
  for _ in $(seq 50); do
    if import -window "$window" "$shot" 2>/dev/null; then
      if [ -n "$crop" ]; then
        convert "$shot" -crop "$crop" +repage -sample '640x350!' "$small"
      else
        convert "$shot" -sample '640x350!' "$small"
      fi
      differing=$(compare -metric AE "$small" "$expected" null: 2>&1)
      [ "$differing" = "0" ] && return 0
    fi
    sleep 0.2
  done
  local kept
  kept=$(mktemp -d /tmp/window_pixels.XXXX)
  cp "$shot" "$small" "$expected" "$kept/" 2>/dev/null
  fail "$label: $differing pixels differ (pictures in $kept)"
}

# expect_exit LABEL STATUS: waits (10 s at most) for the trainer to end.
expect_exit() {
  local label=$1 wanted=$2 status
  for _ in $(seq 100); do
    kill -0 "$trainer" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$trainer" 2>/dev/null; then
    fail "$label: the trainer is still running"
    kill -9 "$trainer"
  fi
  wait "$trainer"
  status=$?
  trainer=""
  [ "$status" = "$wanted" ] || fail "$label: exit status $status, wanted $wanted"
}

# Asks the window to close as a window manager does (WM_DELETE_WINDOW).
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
EOF
}

# Without a display, --window says so and stops instead of running unseen.
message=$(cd "$work" && DISPLAY= WAYLAND_DISPLAY= timeout 20 "$bin/zelvora2" --window </dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "--window without a display: exit status $status, wanted 1"
case "$message" in
  *"zelvora2: cannot open a window"*) ;;
  *) fail "--window without a display said: $message" ;;
esac

# SDL is loaded when the window opens: where it cannot be loaded (here a
# broken copy found first), --window says which library it needs.
mkdir -p "$work/broken_sdl"
: >"$work/broken_sdl/libSDL2-2.0.so.0"
message=$(cd "$work" && LD_LIBRARY_PATH="$work/broken_sdl" timeout 20 "$bin/zelvora2" --window \
  </dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "--window without SDL: exit status $status, wanted 1"
case "$message" in
  "zelvora2: the window needs libSDL2-2.0.so.0: "*) ;;
  *) fail "--window without SDL said: $message" ;;
esac

# The title screen, the main menu and the file-management menu, at scale 2
# (the largest 4:3 frame on a 1280 x 1024 display).
if start_trainer menus; then
  size=$(import -window "$window" png:- | identify -format '%wx%h' -)
  [ "$size" = "1280x960" ] || fail "window is $size, wanted 1280x960"
  xdotool key Return
  expect_screen main-menu '{Enter}'
  xdotool key 2
  expect_screen file-menu '{Enter}2'

  # Made larger than the frame at scale 1 but smaller than at scale 2: the
  # frame stays 640 x 480, centred between black bars.
  xdotool windowsize --sync "$window" 700 500
  expect_screen file-menu-resized '{Enter}2' '640x480+30+10'
  corner=$(import -window "$window" png:- | convert - -format '%[pixel:p{0,0}]' info:)
  case "$corner" in
    black | "srgb(0,0,0)" | "rgb(0,0,0)") ;;
    *) fail "letterbox corner is $corner, wanted black" ;;
  esac

  # The entry screen with Russian typed on a Russian layout, once the
  # new-list flow exists.
  if [ ! -e "$source_dir/trainer/wordlists/flows_pending.cpp" ]; then
    xdotool windowsize --sync "$window" 1280 960
    xdotool key 1
    xdotool type --delay 30 'verbs'
    xdotool key Return
    sleep 0.3
    xdotool key Return
    sleep 0.3
    xdotool type --delay 30 'house'
    xdotool key Return
    sleep 0.3
    xdotool type --delay 100 'дом'
    expect_screen entry-screen '{Enter}21verbs{Enter}{Enter}house{Enter}дом'
  fi

  xdotool key ctrl+c
  expect_exit ctrl-c 130
fi

if command -v python3 >/dev/null && start_trainer close; then
  close_window "$window"
  expect_exit close-window 130
fi

# Signals end the waiting window at once, each with 128 + its number.
for signal in TERM USR1; do
  if start_trainer "sig$signal"; then
    kill -"$signal" "$trainer"
    expect_exit "sig$signal" $((128 + $(kill -l "$signal")))
  fi
done

# The launcher hides its window while the trainer it starts runs in a window
# of its own, and shows it again when the trainer ends.
if [ -x "$bin/zelstart" ]; then
  dir="$work/run.launcher"
  mkdir -p "$dir"
  (cd "$dir" && exec "$bin/zelstart" --window </dev/null >"$dir/out" 2>"$dir/err") &
  trainer=$!
  launcher_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^zelstart$' | head -n1)
  if [ -z "$launcher_window" ]; then
    fail "no zelstart window appeared: $(cat "$dir/err")"
  else
    xdotool windowfocus --sync "$launcher_window"
    xdotool key 3
    child=$(timeout 20 xdotool search --sync --onlyvisible --name '^zelvora2$' | head -n1)
    if [ -z "$child" ]; then
      fail "the trainer started by the launcher showed no window"
    else
      xdotool search --onlyvisible --name '^zelstart$' >/dev/null &&
        fail "the launcher's window stayed visible while the trainer ran"
      xdotool windowfocus --sync "$child"
      xdotool key Escape
      timeout 20 xdotool search --sync --onlyvisible --name '^zelstart$' >/dev/null ||
        fail "the launcher's window did not come back"
    fi
    xdotool windowfocus --sync "$launcher_window"
    xdotool key x
    expect_exit launcher 0
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "window pixels: all passed"
