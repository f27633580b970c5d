#!/usr/bin/env bash
# Builds the Debian package from a built tree: scripts/package.sh [BUILD_DIR] (default build).
# It lands in BUILD_DIR as quillon-downloader_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake --build "$dir" >&2  # stdout carries only the package's path
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/quillon-downloader_*.deb
