# A private X server for the scripts that open a window. The script sets
# `work` (a scratch folder) before it starts one, and kills `xvfb` when it
# ends.

xvfb=""

# Starts Xvfb with the screen $1 (WIDTHxHEIGHTxDEPTH), its messages going to
# the file $2. Xvfb picks a free display number and writes it to fd 3, so
# runs side by side never meet. Exports DISPLAY; fails when no display came
# up within 10 seconds.
start_display() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$2" &
  xvfb=$!
  local _
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}
