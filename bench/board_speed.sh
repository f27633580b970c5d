#!/usr/bin/env bash
# How fast the virtual board runs a scenario against the wall clock, with nothing on a link: board
# seconds per wall second for tick (asleep in WAI most of the time) and for board_busy (the CPU
# benchmark's mix, never waiting, so nothing can be skipped), the VCD's size per board second,
# and the peak memory of a 60 s scenario with its waveform and JUnit report.
#   bench/board_speed.sh [build folder] [board seconds]      (defaults: build, 60)
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
cmake --build "$build" --target quillon-board hc11_tick hc11_board_busy >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'name: %s board seconds\ntimeout: %ss\nsteps:\n  - delay: %ss\n' "$seconds" "$((seconds + 1))" "$seconds" \
  >"$work/run.yaml"

# Prints "<wall seconds> <peak KB>" for one run.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$build/board/quillon-board" --program "$1" \
    --scenario "$work/run.yaml" "${@:2}" >/dev/null
  cat "$work/time"
}

for program in "$build/examples/tick.s19" "$build/bench/board_busy.s19"; do
  read -r wall kb < <(measure "$program")
  awk -v n="$(basename "$program" .s19)" -v s="$seconds" -v w="$wall" -v kb="$kb" \
    'BEGIN { printf "%-10s %3d board s in %6.2f wall s: %7.1fx real time, peak %d KB\n", n, s, w, s / (w > 0 ? w : 0.01), kb }'
done
read -r wall kb < <(measure "$build/examples/tick.s19" --vcd "$work/tick.vcd" --junit "$work/tick.xml")
bytes=$(stat -c %s "$work/tick.vcd")
awk -v s="$seconds" -v b="$bytes" -v w="$wall" -v kb="$kb" \
  'BEGIN { printf "tick + VCD  %d board s in %.2f wall s: %.0f VCD bytes per board second, peak %d KB\n", s, w, b / s, kb }'
