#!/usr/bin/env bash
# Builds the static Qt that the Windows window needs: Qt 6.4.2 (Core, Gui, Widgets, Test, the
# windows platform plugin and styles) for x86_64-w64-mingw32, from Debian 12's own qt6-base
# source package, the same Qt version as the Linux build's, into PREFIX (by default
# QT_MINGW_PREFIX, else ~/.cache/quillon/qt6-mingw-6.4.2).
#   scripts/qt-mingw.sh [--check] [PREFIX]
#     --check  fetch, patch and configure only, to see that the build would go through
# It takes about half an hour on two cores. It needs apt (through sudo when not root) and
# enables Debian's source packages (a deb-src entry) for as long as it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
check=no
if [ "${1:-}" = --check ]; then
  check=yes
  shift
fi
prefix=$(realpath -m "${1:-${QT_MINGW_PREFIX:-$HOME/.cache/quillon/qt6-mingw-6.4.2}}")
toolchain=$PWD/cmake/toolchains/mingw-w64.cmake
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

echo "Building Qt 6.4.2 for MinGW-w64 into $prefix: about half an hour on two cores."
work=$(mktemp -d)
src_list=/etc/apt/sources.list.d/quillon-qt-mingw-src.sources
cleanup() {
  rm -rf "$work"
  if [ -e $src_list ]; then
    $sudo rm -f $src_list
    $sudo apt-get update -qq || true
  fi
}
trap cleanup EXIT

echo "1/4 Tools and Debian's qt6-base source"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev-tools cmake ninja-build xz-utils dpkg-dev >/dev/null
$sudo tee $src_list >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
$sudo apt-get update -qq
(cd "$work" && apt-get source --download-only qt6-base >/dev/null && tar xf qt6-base_*.orig.tar.xz)
source=$work/qtbase-everywhere-src-6.4.2

echo "2/4 Two mendings of the source"
# Debian's source leaves out the tablet (WinTab) headers that the windows platform plugin
# includes. Wine's libwine-dev ships LGPL ones; a small shim supplies the two Wine-only macros
# they use.
(cd "$work" && apt-get download libwine-dev >/dev/null && dpkg-deb -x libwine-dev_*.deb wine-dev)
wintab=$source/src/3rdparty/wintab
mkdir -p "$wintab"
cp "$work/wine-dev/usr/include/wine/wine/windows/pktdef.h" "$wintab/"
cp "$work/wine-dev/usr/include/wine/wine/windows/wintab.h" "$wintab/wine_wintab.h"
cat >"$wintab/wintab.h" <<'SHIM'
/* Wine's wintab.h, with the two Wine-only helper macros it needs spelled out for MinGW-w64. */
#ifndef QT_MINGW_WINTAB_SHIM_H
#define QT_MINGW_WINTAB_SHIM_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
# ifdef UNICODE
#  define WINELIB_NAME_AW(func) func##W
# else
#  define WINELIB_NAME_AW(func) func##A
# endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#include "wine_wintab.h"
#ifndef API
# define API WINAPI
#endif
#endif
SHIM
# Qt 6.4.2 leaves dynamicgl on when OpenGL is off, and the windows plugin then fails to compile.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$source/src/plugins/platforms/windows/qwindowswindow.cpp"

echo "3/4 Configuring"
mkdir -p "$work/build"
cmake -S "$source" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=ON -DFEATURE_testlib=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF >"$work/configure.log"
if [ $check = yes ]; then
  echo "Configured; --check stops here."
  exit 0
fi

echo "4/4 Building (a line every 5 %)"
NINJA_STATUS="%p " ninja -C "$work/build" | awk '{ p = int($1); if (p >= next_p) { print "  " p " %"; fflush(); next_p = p - p % 5 + 5 } }'
ninja -C "$work/build" install >/dev/null
# The installed Qt stays relocatable with its own toolchain file: qt.toolchain.cmake
# chain-loads the MinGW-w64 toolchain file kept beside it, wherever the folder goes.
cp "$toolchain" "$prefix/mingw-w64.cmake"
sed -i "s|set(__qt_initially_configured_toolchain_file \"$toolchain\")|set(__qt_initially_configured_toolchain_file \"\${CMAKE_CURRENT_LIST_DIR}/../../../mingw-w64.cmake\")|" \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
echo "Qt for MinGW-w64 installed in $prefix"
