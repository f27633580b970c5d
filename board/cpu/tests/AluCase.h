#pragma once
// A table row for the single-instruction snippets of programs/alu.s: registers and operand in,
// registers, flags and (for memory operands) the operand out.
#include "board/cpu/Cpu.h"

#include <cstdint>
#include <optional>
#include <vector>

struct AluCase {
    const char *label;
    Registers in;
    std::uint16_t operand;  // the byte at 0x80, or for 16-bit instructions the word at 0x80
    Registers out;          // out.ccr: the expected flags among `checked`
    std::uint8_t checked = Ccr::H | Ccr::N | Ccr::Z | Ccr::V | Ccr::C;
    std::optional<std::uint8_t> operandOut = {};  // the byte at 0x80 afterwards
};

Registers regs(std::uint8_t a, std::uint8_t b, std::uint8_t flags = 0, std::uint16_t x = 0, std::uint16_t y = 0);
Registers regsD(std::uint16_t d, std::uint16_t x, std::uint8_t flags = 0, std::uint16_t y = 0);

enum class OperandSize { Byte, Word };
void runAluCases(const std::vector<AluCase> &cases, OperandSize size = OperandSize::Byte);
