#!/usr/bin/env bash
# Starts Kestrava with fresh settings under Xvfb and a real window manager
# (openbox), leaves it by File > Exit and starts it again, round after round,
# and prints where the window manager put the main window's frame each time.
# Exits 1 when the frame moved between rounds.
#
#   tools/restartRounds.sh [WIDTHxHEIGHT] [ROUNDS] [--busy] [--move X,Y]
#
# --busy keeps every processor busy meanwhile; --move puts the frame at X,Y
# (in the screen's pixels) in the first round, as a user drags it there.
set -euo pipefail
cd "$(dirname "$0")/.."
size=1366x768
rounds=10
busy=false
move=
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
    --busy) busy=true ;;
    --move) move=$2; shift ;;
    *) positional+=("$1") ;;
    esac
    shift
done
[ ${#positional[@]} -gt 0 ] && size=${positional[0]}
[ ${#positional[@]} -gt 1 ] && rounds=${positional[1]}

source tools/installMissing.sh
install_missing xvfb openbox xdotool x11-utils wmctrl
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target kestrava >/dev/null

scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/Brenmor" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[General]\nwelcomeShown=true\n' > "$scratch/config/Brenmor/Kestrava.conf"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
openbox >/dev/null 2>&1 &
sleep 1
if $busy; then
    for _ in $(seq "$(nproc)"); do (while :; do :; done) & done
fi

# The frame's rectangle: the client window's place less the frame's extents.
frame_of() {
    local x y w h left right top bottom
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                                 /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}

first=
moved=false
for round in $(seq "$rounds"); do
    build/src/kestrava >/dev/null 2>&1 &
    program=$!
    window=$(xdotool search --sync --onlyvisible --pid "$program" --name '^Kestrava' | head -n 1)
    sleep 1.5
    if [ "$round" = 1 ] && [ -n "$move" ]; then
        wmctrl -i -r "$window" -e "1,$move,-1,-1"
        sleep 1
    fi
    place=$(frame_of "$window")
    echo "round $round: frame $place"
    [ -z "$first" ] && first=$place
    [ "$place" != "$first" ] && moved=true
    xdotool key --window "$window" alt+f
    sleep 0.3
    xdotool key x
    for _ in $(seq 50); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
done
if $moved; then
    echo "the frame moved between rounds"
    exit 1
fi
echo "the frame stayed at $first"
