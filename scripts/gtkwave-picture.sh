#!/usr/bin/env bash
# Renders docs/gtkwave-tick.png, GTKWave's view of tick's PA6 and TxD over its first three
# seconds, without a display: scripts/gtkwave-picture.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target quillon-board hc11_tick >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'name: three seconds of tick\ntimeout: 4s\nsteps:\n  - delay: 3100ms\n' >"$work/run.yaml"
"$build/board/quillon-board" --program "$build/examples/tick.s19" --scenario "$work/run.yaml" \
  --vcd "$work/tick.vcd" >/dev/null
# GTKWave's zoom counts in nanoseconds whatever the file's timescale.
cat >"$work/grab.tcl" <<TCL
gtkwave::addSignalsFromList {board.PA6 board.TxD}
gtkwave::setZoomRangeTimes 0 3100000000
gtkwave::/File/Grab_To_File $work/window.png
gtkwave::/File/Quit
TCL
# From inside the scratch folder, so that the title shows the file's name alone.
(cd "$work" && xvfb-run -a -s "-screen 0 1020x460x24" gtkwave --rcvar "initial_window_x 1010" \
  --rcvar "initial_window_y 400" -S grab.tcl tick.vcd >/dev/null 2>&1)
mkdir -p docs
cp "$work/window.png" docs/gtkwave-tick.png
