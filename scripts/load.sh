#!/usr/bin/env bash
# Downloads on a busy machine: ROUNDS downloads and burns in a row (200 unless told) against one
# virtual board, by the plain transfer and the fast lane in turn, while stress-ng keeps CPUS
# workers (4 unless told) computing beside them, as a parallel build would. It prints
# scripts/soak.py's lines: each round, each failure with its message and the line log kept for
# it, the pass count, and how late the virtual board woke at worst. Not part of ./test: it slows
# the whole machine for the ten minutes or so that 200 rounds take.
#
#   scripts/load.sh [BUILD_DIR [ROUNDS [CPUS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh stress-ng
build=${1:-build}
rounds=${2:-200}
cpus=${3:-4}
stress-ng --cpu "$cpus" --quiet &
stress=$!
trap 'kill "$stress"; wait "$stress" 2>/dev/null || true' EXIT
scripts/soak.py --build "$build" --rounds "$rounds" --lanes both
