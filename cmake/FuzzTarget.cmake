# quillon_fuzz_target(<name> SOURCE <file> CORPUS <folder> LIBRARIES <library>...)
# A libFuzzer entry point (LLVMFuzzerTestOneInput in SOURCE) and its seed corpus give:
# - with QUILLON_FUZZ (clang only): <name>_fuzzer, libFuzzer's own program, to run by hand
#   (scripts/fuzz.sh);
# - with BUILD_TESTING (any compiler): <name>_fuzz_replay, the same entry point under a small
#   main that feeds it every file of the corpus once, run as the test <name>_fuzz_corpus.
function(quillon_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;CORPUS" "LIBRARIES")
  if(QUILLON_FUZZ)
    add_executable(${name}_fuzzer ${arg_SOURCE})
    target_link_libraries(${name}_fuzzer PRIVATE ${arg_LIBRARIES})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
  if(BUILD_TESTING)
    add_executable(${name}_fuzz_replay ${arg_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    target_link_libraries(${name}_fuzz_replay PRIVATE ${arg_LIBRARIES} quillon_test_support)
    add_test(NAME ${name}_fuzz_corpus COMMAND ${name}_fuzz_replay ${arg_CORPUS})
  endif()
endfunction()
