# quillon_gtests(<target> [PROPERTIES ...]): registers a GoogleTest program with CTest. On this
# machine every test case is a CTest test of its own. A program built for Windows runs under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR), where each start costs a second or more: it runs whole,
# as one CTest test.
function(quillon_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    if(arg_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
