#!/usr/bin/env bash
# The built module in a real host: Ardour 7 (Debian's package), headless through its Lua session
# tool with the Dummy backend. Scans the bundle with Ardour's scanner, puts the plug-in on a stereo
# track, switches True Peak and Hi-Quality through Ardour's controls and checks the latency Ardour
# sees, saves, reloads, exports and compares the export with elvarossine-render of the same take.
# Ardour's cache, configuration and sessions stay in the build folder.
# Usage: run.sh BUILD_FOLDER RENDER_TOOL BUNDLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
render=$2
bundle_built=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The last lines of a log, for a failure message.
log_tail() { tail -n 15 "$1" | sed 's/^/    /'; }

lua=$(command -v ardour7-lua) || fail "ardour7-lua is missing: Debian's ardour package is not installed (scripts/setup.sh installs it)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || fail "Ardour's VST3 scanner $scanner is missing"
[ -f "$bundle_built/Contents/x86_64-linux/Elvarossine.so" ] || fail "no built bundle at $bundle_built"

work=$build/ardour-host-test
rm -rf "$work"
mkdir -p "$work/home" "$work/cache" "$work/config/ardour7/export" "$work/data" "$work/vst3" "$work/out"
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
cp "$here/float32.preset" "$XDG_CONFIG_HOME/ardour7/export/"
cat > "$XDG_CONFIG_HOME/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="hide-dummy-backend" value="0"/></Config></Ardour>
XML
touch "$XDG_CONFIG_HOME/ardour7/.a7"
# The plug-in's update check stays off the network.
if [ -z "${QUISTLEDEN_DATA_FOLDER:-}" ]; then
  export QUISTLEDEN_DATA_FOLDER=$work/maker
  mkdir -p "$QUISTLEDEN_DATA_FOLDER"
  : > "$QUISTLEDEN_DATA_FOLDER/updates-off"
fi
# Ardour finds the plug-in on VST3_PATH, only after its scanner has cached it, and takes the
# cache only when it is newer than the module: a module linked in the same second as the scan
# would not be found. The copy's times lie a minute back.
bundle=$work/vst3/Elvarossine.vst3
cp -r "$bundle_built" "$bundle"
find "$bundle" -exec touch -d "@$(($(date +%s) - 60))" {} +
export VST3_PATH=$work/vst3 HERE=$here
export SESS_DIR=$work/sessions/elv SESS_NAME=elv

LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$bundle" > "$work/scan.log" 2>&1 ||
  fail "Ardour's scanner failed on the bundle:"$'\n'"$(log_tail "$work/scan.log")"
grep -qs 'name="Elvarossine"' "$XDG_CACHE_HOME"/ardour7/vst/*.v3i ||
  fail "Ardour's scan cache has no Elvarossine entry:"$'\n'"$(log_tail "$work/scan.log")"

# index=plain value for Ardour, "Title=value" for the render tool: the same settings. Ardour keeps
# normalised values as 32-bit floats, so each value here lies on a normalised value that a float
# holds exactly (-7.5 dB is 0.75 of the Threshold's range); otherwise the plug-in in Ardour runs
# with a threshold one float step off the render's, and a near tie in the limiter's detectors can
# then go the other way.
params=(42 "Limiter True Peak" 1  40 "Limiter Threshold" -7.5  41 "Limiter Ceiling" -3.75  2 "Smoother Depth" 50
        37 "Width" 50)
ardour_params=() render_params=()
for ((i = 0; i < ${#params[@]}; i += 3)); do
  ardour_params+=("${params[i]}=${params[i + 2]}")
  render_params+=("${params[i + 1]}=${params[i + 2]}")
done
take_at=24000

run_lua() {  # script log
  PARAMS=$(IFS=,; echo "${ardour_params[*]}") TAKE_AT=$take_at timeout 180 "$lua" "$here/$1" > "$work/$2" 2>&1 ||
    true
  grep -q '^DONE' "$work/$2" || fail "Ardour did not get through $1:"$'\n'"$(log_tail "$work/$2")"
}
# expect LOG TAG LATENCY: Ardour's processor latency after that step, at once and 0.1 s later.
expect() {
  local line
  line=$(grep -E "^LATENCY $2 " "$work/$1" | head -n 1) || fail "no latency figure \"$2\" in $1"
  echo "$line"
  local _tag now soon later
  read -r _ _tag _ now _ soon _ later <<< "$line"
  [ "$now" = "$3" ] || [ "${soon:-}" = "$3" ] || fail "Ardour's latency $2 is $now at once, ${soon:-?} after 0.1 s, not $3"
  [ -z "${later:-}" ] || [ "$later" = "$3" ] || fail "Ardour's latency $2 is ${later} after 0.5 s, not $3"
}

run_lua session.lua session.log
grep -E '^PLUGIN' "$work/session.log"
expect session.log "before" 0
expect session.log "set_42" 72
read -r _ position start length < <(grep -E '^TAKE ' "$work/session.log") || fail "no take was recorded"
total=$((position + length + 12000))

EXPORT_DIR=$work/out EXPORT_END=$total run_lua reload.lua reload.log
expect reload.log "load" 72
expect reload.log "hq_on" 72
expect reload.log "tp_off" 72
expect reload.log "both_off" 0
expect reload.log "tp_on" 72
exported=$(ls "$work/out"/*.wav 2> /dev/null | head -n 1)
[ -n "$exported" ] || fail "Ardour wrote no export:"$'\n'"$(log_tail "$work/reload.log")"

audio=$SESS_DIR/interchange/$SESS_NAME/audiofiles
left=$(ls "$audio"/*%L.wav | head -n 1) right=$(ls "$audio"/*%R.wav | head -n 1)
/usr/bin/python3 "$here/compare.py" "$exported" "$left" "$right" "$position" "$start" "$length" "$total" \
  "$work" "$render" "$bundle" "${render_params[@]}" || fail "the export does not match the render"
echo "PASS"
