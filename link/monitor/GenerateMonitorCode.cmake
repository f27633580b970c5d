# Turns the assembled monitor (a raw binary) into MonitorCode.cpp. Refuses anything the
# bootstrap could not take: the ROM loads exactly 256 bytes, and the host finds the echo by
# the first byte, the opcode of LDS immediate.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
if(NOT digits EQUAL 512)
  math(EXPR bytes "${digits} / 2")
  message(FATAL_ERROR "monitor is ${bytes} bytes, the bootstrap loads exactly 256")
endif()
string(SUBSTRING "${hex}" 0 2 first)
if(NOT first STREQUAL "8e")
  message(FATAL_ERROR "monitor must begin with LDS # (0x8E), begins with 0x${first}")
endif()
set(table "")
foreach(offset RANGE 0 511 32)
  string(SUBSTRING "${hex}" ${offset} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" " 0x\\1," line "${line}")
  string(APPEND table "   ${line}\n")
endforeach()
file(WRITE ${OUTPUT} "// Generated from Monitor.s by the build; do not edit.\n"
  "#include \"link/monitor/MonitorCode.h\"\n\n"
  "const std::array<std::uint8_t, 256> MonitorCode = {\n${table}};\n")
