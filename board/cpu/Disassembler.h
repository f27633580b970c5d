#pragma once
// One instruction as text, in the GNU assembler's syntax (`ldaa *0x80`, `bset 0x10,x #0x01`,
// `bne 0x8004` with the branch destination worked out), from the same table the CPU runs.
#include <cstddef>
#include <cstdint>
#include <string>

// bytes[0] is at `address`; `available` bytes may be read. An illegal opcode, or an instruction
// cut short by the end of the bytes, comes out as a `.byte` line. *length receives the number of
// bytes the text stands for (0 only when nothing is available).
std::string disassemble(const std::uint8_t *bytes, std::size_t available, std::uint16_t address,
                        unsigned *length = nullptr);
