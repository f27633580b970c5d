#!/usr/bin/env bash
# Builds a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
#   scripts/fuzz.sh s19 600     # the S-record reader, for 600 seconds
#   scripts/fuzz.sh ini 600     # the settings file reader and writer
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh s19|ini SECONDS}
seconds=${2:-60}
case $target in
  s19) sources=(image/fuzz/S19Fuzz.cpp image/S19Reader.cpp image/Mem64k.cpp image/TextFileReader.cpp)
       corpus=image/fuzz/corpus ;;
  ini) sources=(settings/fuzz/IniFuzz.cpp settings/IniDocument.cpp settings/IniFile.cpp settings/ProfileInteger.cpp
                settings/WholeFile.cpp)
       corpus=settings/fuzz/corpus ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
scripts/deps.sh clang libclang-rt-14-dev
out=build-fuzz/$target
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${sources[@]}" -o "$out/fuzzer"
"$out/fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus" "$corpus"
