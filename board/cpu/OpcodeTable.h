#pragma once
// The MC68HC11 instruction set as data: one row per opcode, as in Motorola's instruction table
// (prebyte and opcode, mnemonic, addressing mode, E cycles, the operation it runs). The CPU, the
// disassembler and the tests all read this one table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

class Cpu;

// The bit modes come last and the branching ones at the very end: the decoder relies on that order.
enum class Mode : std::uint8_t {
    Inherent,
    Immediate8,
    Immediate16,
    Direct,
    Extended,
    IndexedX,
    IndexedY,
    Relative,
    BitDirect,          // BSET/BCLR dd mm
    BitIndexedX,        // BSET/BCLR ff,X mm
    BitIndexedY,
    BitDirectBranch,    // BRSET/BRCLR dd mm rr
    BitIndexedXBranch,
    BitIndexedYBranch,
};

// Bytes after the opcode that each mode takes.
constexpr unsigned operandLength(Mode mode)
{
    switch (mode) {
    case Mode::Inherent: return 0;
    case Mode::Immediate8:
    case Mode::Direct:
    case Mode::IndexedX:
    case Mode::IndexedY:
    case Mode::Relative: return 1;
    case Mode::Immediate16:
    case Mode::Extended:
    case Mode::BitDirect:
    case Mode::BitIndexedX:
    case Mode::BitIndexedY: return 2;
    case Mode::BitDirectBranch:
    case Mode::BitIndexedXBranch:
    case Mode::BitIndexedYBranch: return 3;
    }
    return 0;
}

// Runs an instruction whose operands are decoded: `address` is the effective address (for an
// immediate operand, the address of the operand bytes; for a branch, its destination).
using Operation = void (*)(Cpu &cpu, std::uint16_t address);

// The three prebytes that select opcode pages 2 to 4; page 1 has none.
namespace Prebyte {
constexpr std::uint8_t None = 0x00, Page2 = 0x18, Page3 = 0x1A, Page4 = 0xCD;
}

struct OpcodeInfo {
    std::uint16_t code;  // prebyte in the high byte (0 on page 1), opcode in the low byte
    const char *mnemonic;
    Mode mode;
    std::uint8_t cycles;
    Operation operation;

    constexpr std::uint8_t prebyte() const { return static_cast<std::uint8_t>(code >> 8); }
    constexpr std::uint8_t opcode() const { return static_cast<std::uint8_t>(code); }
    constexpr unsigned length() const { return (prebyte() != Prebyte::None ? 2 : 1) + operandLength(mode); }
};

// An illegal opcode stacks the registers like SWI and takes as long.
constexpr std::uint8_t kIllegalOpcodeCycles = 14;

// The opcode pages as the CPU decodes them: page 1, then the pages of prebytes 0x18, 0x1A and
// 0xCD, each indexed by opcode; an entry is the row for that opcode, or null for an illegal one.
constexpr unsigned kOpcodePageCount = 4;
using OpcodePages = std::array<std::array<const OpcodeInfo *, 256>, kOpcodePageCount>;

// The page that a prebyte selects, from 0 for page 1 (no prebyte); none for any other byte.
constexpr std::optional<unsigned> opcodePage(std::uint8_t prebyte)
{
    switch (prebyte) {
    case Prebyte::None: return 0;
    case Prebyte::Page2: return 1;
    case Prebyte::Page3: return 2;
    case Prebyte::Page4: return 3;
    default: return std::nullopt;
    }
}

// The exception for a row that cannot go into the pages, naming its code and why.
std::invalid_argument badOpcodeRow(const OpcodeInfo &row, const char *why);

// Lays rows out in pages. A second row for one opcode would take the first one's place without a
// word, and a row on a page no prebyte selects could never run, so both are refused: evaluated
// while compiling (as for the instruction set) the build stops here, at run time it throws.
constexpr OpcodePages buildOpcodePages(std::span<const OpcodeInfo> rows)
{
    OpcodePages pages{};
    for (const OpcodeInfo &row : rows) {
        const std::optional<unsigned> page = opcodePage(row.prebyte());
        if (!page)
            throw badOpcodeRow(row, "its prebyte selects no opcode page");
        const OpcodeInfo *&entry = pages[*page][row.opcode()];
        if (entry)
            throw badOpcodeRow(row, "an earlier row has the same opcode");
        entry = &row;
    }
    return pages;
}

// Every documented opcode.
std::span<const OpcodeInfo> instructionSet();
// The instruction set in pages.
const OpcodePages &opcodePages();
// The row for an opcode on the page its prebyte selects, or null for an illegal opcode.
const OpcodeInfo *findOpcode(std::uint8_t prebyte, std::uint8_t opcode);
constexpr bool isPrebyte(std::uint8_t byte)
{
    return byte == Prebyte::Page2 || byte == Prebyte::Page3 || byte == Prebyte::Page4;
}
// The row for the instruction that starts at bytes[0] (prebyte and opcode, as far as `available`
// reaches), or null when it is illegal or cut short before its opcode.
const OpcodeInfo *findInstruction(const std::uint8_t *bytes, std::size_t available);
