#!/usr/bin/env bash
# Starts Kestrava under Xvfb with a small generated catalogue and saves a
# screenshot of the screen.
#
#   tools/screenshot.sh [output.png]   (default build/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-build/screenshot.png}")

source tools/installMissing.sh
install_missing xvfb x11-apps imagemagick

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target kestrava demo_catalogue >/dev/null

scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$scratch"' EXIT
build/tools/demo_catalogue "$scratch/Family archive.dir"
mkdir -p "$scratch/config/Brenmor" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[General]\nwelcomeShown=true\n\n[Geometry]\nMainGeometryPos=@Point(20 20)\nMainGeometrySize=@Size(1240 640)\n' \
    > "$scratch/config/Brenmor/Kestrava.conf"

Xvfb :97 -screen 0 1280x720x24 -nolisten tcp &
sleep 1
DISPLAY=:97 XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    build/src/kestrava "$scratch/Family archive.dir" &
sleep 3
xwd -root -display :97 | /usr/bin/convert xwd:- "png:$output"
echo "saved $output"
