#!/usr/bin/env bash
# Builds a libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (QUILLON_FUZZ) in build-fuzz/ and runs it on its seed corpus.
#   scripts/fuzz.sh s19 600     # the S-record reader, for 600 seconds
#   scripts/fuzz.sh ini 600     # the settings file reader and writer
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh s19|ini SECONDS}
seconds=${2:-60}
case $target in
  s19) folder=image/fuzz ;;
  ini) folder=settings/fuzz ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
scripts/deps.sh clang libclang-rt-14-dev
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON \
  -DBUILD_TESTING=OFF -DQUILLON_BENCH=OFF -DQUILLON_WITH_UI=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzzer"
# New inputs the fuzzer finds go into the first folder; the seed corpus stays as it is.
mkdir -p "$build/corpus/$target"
"$build/$folder/${target}_fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$build/corpus/$target" "$folder/corpus"
