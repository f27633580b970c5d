#include "board/cpu/Disassembler.h"

#include "board/cpu/OpcodeTable.h"

#include <cstdio>

namespace {

std::string hex(unsigned value, int digits)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string byte8(std::uint8_t value)
{
    return hex(value, 2);
}

std::string word16(unsigned value)
{
    return hex(value & 0xFFFF, 4);
}

std::string dataBytes(const std::uint8_t *bytes, unsigned count)
{
    std::string text = ".byte ";
    for (unsigned i = 0; i < count; ++i)
        text += (i ? ", " : "") + byte8(bytes[i]);
    return text;
}

// The operand field; `operands` points just past the opcode, `next` is the following instruction's address.
std::string operandText(Mode mode, const std::uint8_t *operands, unsigned next)
{
    const auto relative = [next](std::uint8_t offset) { return word16(next + static_cast<std::int8_t>(offset)); };
    switch (mode) {
    case Mode::Inherent: return "";
    case Mode::Immediate8: return "#" + byte8(operands[0]);
    case Mode::Immediate16: return "#" + word16(operands[0] << 8 | operands[1]);
    case Mode::Direct: return "*" + byte8(operands[0]);
    case Mode::Extended: return word16(operands[0] << 8 | operands[1]);
    case Mode::IndexedX: return byte8(operands[0]) + ",x";
    case Mode::IndexedY: return byte8(operands[0]) + ",y";
    case Mode::Relative: return relative(operands[0]);
    case Mode::BitDirect: return "*" + byte8(operands[0]) + " #" + byte8(operands[1]);
    case Mode::BitIndexedX: return byte8(operands[0]) + ",x #" + byte8(operands[1]);
    case Mode::BitIndexedY: return byte8(operands[0]) + ",y #" + byte8(operands[1]);
    case Mode::BitDirectBranch: return operandText(Mode::BitDirect, operands, next) + " " + relative(operands[2]);
    case Mode::BitIndexedXBranch: return operandText(Mode::BitIndexedX, operands, next) + " " + relative(operands[2]);
    case Mode::BitIndexedYBranch: return operandText(Mode::BitIndexedY, operands, next) + " " + relative(operands[2]);
    }
    return "";
}

}  // namespace

std::string disassemble(const std::uint8_t *bytes, std::size_t available, std::uint16_t address, unsigned *length)
{
    unsigned dummy = 0;
    unsigned &taken = length ? *length : dummy;
    taken = 0;
    if (available == 0)
        return "";
    const OpcodeInfo *info = findInstruction(bytes, available);
    if (!info || info->length() > available) {
        // An illegal opcode after a prebyte traps as a two-byte sequence.
        taken = !info && isPrebyte(bytes[0]) && available >= 2 ? 2 : 1;
        return dataBytes(bytes, taken);
    }
    taken = info->length();
    const unsigned opcodeLength = info->prebyte() != Prebyte::None ? 2 : 1;
    const std::string operands = operandText(info->mode, bytes + opcodeLength, address + taken);
    return operands.empty() ? info->mnemonic : std::string(info->mnemonic) + " " + operands;
}
