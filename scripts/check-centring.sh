#!/usr/bin/env bash
# Shows where the window lands on a real X11 screen: Xvfb with the openbox window manager, the
# window's outer frame measured (xwininfo, and the frame extents the window manager publishes)
# against the centre of the screen, and a screenshot. Needs: xvfb openbox x11-utils xdotool
# imagemagick. scripts/check-centring.sh [BUILD_DIR] [SCREENSHOT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shot=${2:-$dir/centring.png}
scratch=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT

cp "$dir/ui/quillon-downloader" "$scratch/"  # beside a settings file of its own
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
pids+=($!)
while [ ! -s "$scratch/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$scratch/quillon-downloader" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --name "Quillon Downloader for")
sleep 1  # the window manager frames it, and the window centres itself by that frame

read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
read -r width height < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
outer_width=$((433 + left + right))
outer_height=$((276 + top + bottom))  # the designed height: the idle window keeps its top edge
echo "frame extents: left $left right $right top $top bottom $bottom"
echo "outer frame at $((x - left)),$((y - top)); centred would be $(((width - outer_width) / 2)),$(((height - outer_height) / 2))"
import -window root "$shot"
echo "screenshot: $shot"
