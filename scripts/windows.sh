#!/usr/bin/env bash
# Cross-builds the Windows programs, quillon-cli.exe and quillon-downloader.exe, into
# build-windows/ with MinGW-w64, and packs build-windows/quillon-downloader-windows.zip: the two
# programs, a README as text and the example S19 files. Every library is linked in statically,
# so the unpacked folder is the whole installation.
#   scripts/windows.sh [--tests] [--without-window] [cmake options...]
#     --tests           also build the tests that run the programs under Wine
#                       (ctest --test-dir build-windows runs them)
#     --without-window  the command line alone: needs no Qt, packs no zip
# The window needs a static Qt 6.4.2 for MinGW-w64 in QT_MINGW_PREFIX (by default
# ~/.cache/quillon/qt6-mingw-6.4.2); when it is missing, scripts/qt-mingw.sh builds it there
# first (about half an hour).
set -euo pipefail
cd "$(dirname "$0")/.."
qt=${QT_MINGW_PREFIX:-$HOME/.cache/quillon/qt6-mingw-6.4.2}
build=build-windows
tests=no
window=yes
while [ $# -gt 0 ]; do
  case $1 in
    --tests) tests=yes ;;
    --without-window) window=no ;;
    *) break ;;
  esac
  shift
done

testing=OFF
[ $tests = yes ] && testing=ON
options=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
         -DBUILD_TESTING=$testing)
if [ $window = yes ]; then
  [ -e "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || scripts/qt-mingw.sh "$qt"
  options+=(-DQUILLON_WITH_UI=ON -DQT_MINGW_PREFIX="$qt" -DCMAKE_PREFIX_PATH="$qt"
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
else
  options+=(-DQUILLON_WITH_UI=OFF)
fi
cmake -S . -B $build -G Ninja "${options[@]}" "$@" >/dev/null

examples=(hello tick echo echo-vector)
targets=(quillon-cli "${examples[@]/#/hc11_}")
[ $window = yes ] && targets+=(quillon-downloader)
if [ $tests = yes ]; then
  cmake --build $build
else
  cmake --build $build --target "${targets[@]}"
fi
[ $window = yes ] || exit 0

# The zip: the programs without their debugging symbols, the README with Windows line ends.
stage=$build/package
rm -rf $stage && mkdir -p $stage/examples
for program in cli/quillon-cli ui/quillon-downloader; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename $program).exe" "$build/$program.exe"
done
sed 's/$/\r/' packaging/windows/README.txt >$stage/README.txt
for example in "${examples[@]}"; do cp $build/examples/$example.s19 $stage/examples/; done
zip=$PWD/$build/quillon-downloader-windows.zip
rm -f "$zip"
(cd $stage && cmake -E tar cf "$zip" --format=zip quillon-downloader.exe quillon-cli.exe README.txt examples)
echo "$build/quillon-downloader-windows.zip"
