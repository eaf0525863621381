# Helpers for the end-to-end scripts that run Syncthing instances of their
# own: each in a home under $work, reachable only on 127.0.0.1 (its GUI and
# REST API, and its sync port), with global and local discovery, relays,
# NAT traversal, usage and crash reports and upgrades off. Needs `work`
# (lib/terminal.sh), syncthing, curl and python3.
#   st_setup NAME        makes the home (ST_ID_NAME, ST_PORT_NAME, ...)
#   st_start NAME        starts the instance and waits for its API
#   st_rest NAME METHOD PATH [JSON]   the answer's body on standard output
#   st_stop_all          shuts every started instance down (cleanup calls it)
# and, for two instances A and B that share one folder:
#   share ME PEER FOLDER   ME learns of PEER and shares FOLDER with it
#   connected              waits until A and B are connected
#   in_sync                waits until both sides hold the same files
#   tree_of FOLDER         the folder's files with their checksums
#   st_two_devices         A and B started, sharing $work/a and $work/b
#   st_apart / st_together A and B stop / start reaching each other

require_syncthing() {
  command -v syncthing >/dev/null 2>&1 && command -v curl >/dev/null 2>&1 &&
    command -v python3 >/dev/null 2>&1 || exit 77
}

st_names=()

# A TCP port on 127.0.0.1 that nothing listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

st_setup() {
  local name=$1 home="$work/st-$1"
  syncthing generate --home="$home" --no-default-folder --skip-port-probing >"$home.log" 2>&1 ||
    { echo "FAIL: syncthing generate: $(cat "$home.log")"; exit 1; }
  local key id
  key="zelvora-test-key-$name-$RANDOM$RANDOM"
  id=$(syncthing serve --home="$home" --device-id)
  # Before the first start, so that nothing but 127.0.0.1 is ever tried.
  python3 - "$home/config.xml" "$key" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, key = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
root.find("gui").find("apikey").text = key
o = root.find("options")
def setting(tag, value):
    for e in o.findall(tag):
        o.remove(e)
    ET.SubElement(o, tag).text = value
for tag in ("globalAnnounceEnabled", "localAnnounceEnabled", "relaysEnabled", "natEnabled",
            "crashReportingEnabled", "startBrowser", "announceLANAddresses"):
    setting(tag, "false")
setting("urAccepted", "-1")
# A paused and resumed peer is dialled again within a second, not a minute.
setting("reconnectionIntervalS", "1")
setting("autoUpgradeIntervalH", "0")
for tag in ("globalAnnounceServer", "stunServer", "releasesURL", "crashReportingURL", "urURL"):
    setting(tag, "")
tree.write(path)
PY
  printf -v "ST_HOME_$name" '%s' "$home"
  printf -v "ST_KEY_$name" '%s' "$key"
  printf -v "ST_ID_$name" '%s' "$id"
  st_ports "$name"
}

# Free ports on 127.0.0.1 for NAME's API and sync listener, into its
# configuration. Another test may take a port between the look and the
# start: st_start then asks for new ones.
st_ports() {
  local name=$1 home="ST_HOME_$1" gui sync
  gui=$(free_port)
  sync=$(free_port)
  python3 - "${!home}/config.xml" "$gui" "$sync" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, gui, sync = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
root.find("gui").find("address").text = "127.0.0.1:" + gui
o = root.find("options")
for e in o.findall("listenAddress"):
    o.remove(e)
ET.SubElement(o, "listenAddress").text = "tcp://127.0.0.1:" + sync
tree.write(path)
PY
  printf -v "ST_GUI_$name" '%s' "$gui"
  printf -v "ST_SYNC_$name" '%s' "$sync"
}

st_rest() {
  local name=$1 method=$2 path=$3 data=${4:-}
  local gui="ST_GUI_$name" key="ST_KEY_$name"
  local args=(-sS --fail --max-time 10 -X "$method" -H "X-API-Key: ${!key}")
  [ -n "$data" ] && args+=(-H "Content-Type: application/json" --data "$data")
  curl "${args[@]}" "http://127.0.0.1:${!gui}$path"
}

st_start() {
  local name=$1 i attempt pid
  local home="ST_HOME_$name"
  st_names+=("$name")
  for attempt in 1 2 3; do
    # In a process group of its own (the monitor and its child), so that
    # nothing of it can outlive the test.
    STNODEFAULTFOLDER=1 STNOUPGRADE=1 setsid syncthing serve --home="${!home}" --no-browser \
      --no-restart --no-upgrade >"${!home}.log" 2>&1 &
    pid=$!
    printf -v "ST_PID_$name" '%s' "$pid"
    for ((i = 0; i < 200; i++)); do
      st_rest "$name" GET /rest/system/ping >/dev/null 2>&1 && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    # A port taken by another test since it was found free: new ports.
    grep -q "address already in use" "${!home}.log" || break
    wait "$pid" 2>/dev/null
    st_ports "$name"
  done
  echo "FAIL: syncthing $name did not start: $(tail -5 "${!home}.log")"
  exit 1
}

st_stop_all() {
  local name pid i
  for name in "${st_names[@]}"; do st_rest "$name" POST /rest/system/shutdown >/dev/null 2>&1; done
  for name in "${st_names[@]}"; do
    pid="ST_PID_$name"
    pid=${!pid}
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  st_names=()
}

# A field of the JSON on standard input, by a Python expression on `j`.
json_get() { python3 -c "import json, sys; j = json.load(sys.stdin); print($1)"; }

# Each instance learns of the other at its static address, and shares the
# folder with it (no restart needed).
share() {
  local me=$1 peer=$2 folder=$3
  local myId="ST_ID_$me" peerId="ST_ID_$peer" peerPort="ST_SYNC_$peer"
  printf -v "ST_FOLDER_$me" '%s' "$folder"
  st_rest "$me" POST /rest/config/devices "{\"deviceID\": \"${!peerId}\", \"name\": \"$peer\",
    \"addresses\": [\"tcp://127.0.0.1:${!peerPort}\"]}" >/dev/null ||
    { fail "$me cannot add the device $peer"; return 1; }
  st_rest "$me" POST /rest/config/folders "{\"id\": \"zelvora\", \"label\": \"zelvora\",
    \"path\": \"$folder\", \"type\": \"sendreceive\", \"rescanIntervalS\": 3600,
    \"fsWatcherEnabled\": true, \"fsWatcherDelayS\": 1,
    \"devices\": [{\"deviceID\": \"${!myId}\"}, {\"deviceID\": \"${!peerId}\"}]}" >/dev/null ||
    { fail "$me cannot share the folder"; return 1; }
}

# Files of the folder with their checksums, Syncthing's own marker and
# temporary files (which it may keep for a while to reuse) aside.
tree_of() {
  (cd "$1" && find . -path ./.stfolder -prune -o -type f ! -name '.syncthing.*.tmp' -print0 |
    sort -z | xargs -0 -r sha256sum)
}

# Both sides scanned, idle, needing nothing, and holding the same files.
in_sync() {
  local side peer status done deadline=$((SECONDS + 60))
  for side in A B; do st_rest "$side" POST "/rest/db/scan?folder=zelvora" >/dev/null 2>&1; done
  while [ $SECONDS -lt $deadline ]; do
    done=1
    for side in A B; do
      peer=$([ $side = A ] && echo B || echo A)
      local peerId="ST_ID_$peer"
      status=$(st_rest "$side" GET "/rest/db/status?folder=zelvora" 2>/dev/null |
        json_get 'j["state"] == "idle" and j["needTotalItems"] == 0 and j["pullErrors"] == 0')
      [ "$status" = True ] || done=0
      status=$(st_rest "$side" GET "/rest/db/completion?folder=zelvora&device=${!peerId}" 2>/dev/null |
        json_get 'j["completion"] == 100 and j["needItems"] == 0')
      [ "$status" = True ] || done=0
    done
    if [ $done = 1 ] && [ "$(tree_of "$ST_FOLDER_A")" = "$(tree_of "$ST_FOLDER_B")" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "the folders did not come into sync: $(tree_of "$ST_FOLDER_A") / $(tree_of "$ST_FOLDER_B")
$(st_rest A GET "/rest/db/status?folder=zelvora") $(st_rest B GET "/rest/db/status?folder=zelvora")"
  return 1
}

connected() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(st_rest A GET /rest/system/connections | json_get "j['connections']['$ST_ID_B']['connected']")" = True ] &&
      return 0
    sleep 0.05
  done
  fail "the two instances did not connect"
  return 1
}

st_two_devices() {
  mkdir -p "$work/a" "$work/b"
  st_setup A
  st_setup B
  st_start A
  st_start B
  share A B "$work/a"
  share B A "$work/b"
}

# Each side pauses (or resumes) the other, as two devices out of reach.
st_apart() { st_each_other pause; }
st_together() { st_each_other resume; }
st_each_other() {
  local side other
  for side in A B; do
    other=$([ $side = A ] && echo "$ST_ID_B" || echo "$ST_ID_A")
    st_rest $side POST "/rest/system/$1?device=$other" >/dev/null || fail "$side cannot $1"
  done
}
