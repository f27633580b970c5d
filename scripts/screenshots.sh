#!/usr/bin/env bash
# Renders the main window at its three heights (idle, bootstrap upload, image transfer) and the
# About box to docs/*.png, without a display: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quillon-screenshots
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build/ui/quillon-screenshots" docs
