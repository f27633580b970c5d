# Turns the helper's parts (raw binaries: STUB, for the monitor's free area, MAIN, for external
# RAM, and READSUMS, a read's checksum over the stub's start) into HelperCode.cpp. The main part must be the same wherever it is linked: the
# build linked it at a second origin (MAIN_ELSEWHERE) and this refuses it when the bytes
# differ, since the host moves it to wherever the image leaves room.
file(READ ${MAIN} main HEX)
file(READ ${MAIN_ELSEWHERE} elsewhere HEX)
if(NOT main STREQUAL elsewhere)
  message(FATAL_ERROR "the helper's main part changes with its address (an absolute reference to "
                      "itself in Helper.s): the host cannot move it")
endif()
file(READ ${STUB} stub HEX)
file(READ ${READSUMS} readsums HEX)
include(${CMAKE_CURRENT_LIST_DIR}/ByteTable.cmake)
byte_table(stub_table "${stub}")
byte_table(main_table "${main}")
byte_table(readsums_table "${readsums}")
file(WRITE ${OUTPUT} "// Generated from Helper.s by the build; do not edit.\n"
  "#include \"link/monitor/HelperCode.h\"\n\n"
  "const std::vector<std::uint8_t> HelperStubCode = {\n${stub_table}};\n\n"
  "const std::vector<std::uint8_t> HelperMainCode = {\n${main_table}};\n\n"
  "const std::vector<std::uint8_t> HelperReadSumsCode = {\n${readsums_table}};\n")
