#include "board/cpu/Disassembler.h"

#include "board/cpu/OpcodeTable.h"

#include <cstdio>

namespace {

bool isPrebyte(std::uint8_t byte)
{
    return byte == Prebyte::Page2 || byte == Prebyte::Page3 || byte == Prebyte::Page4;
}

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
    const bool prebyte = isPrebyte(bytes[0]) && available >= 2;
    const OpcodeInfo *info = prebyte ? findOpcode(bytes[0], bytes[1]) : findOpcode(Prebyte::None, bytes[0]);
    if (!info || info->length() > available) {
        taken = info || !prebyte ? 1 : 2;
        return dataBytes(bytes, taken);
    }
    taken = info->length();
    const std::string operands = operandText(info->mode, bytes + (prebyte ? 2 : 1), address + taken);
    return operands.empty() ? info->mnemonic : std::string(info->mnemonic) + " " + operands;
}
