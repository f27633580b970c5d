// Fetch, decode and execute. The instruction table's opcode pages are turned once into what
// decoding needs, so that one instruction costs a table look-up, the operand decoding of its
// addressing mode and one call of its operation.
#include "board/cpu/Cpu.h"

#include "board/cpu/CpuMemory.h"
#include "board/cpu/OpcodeTable.h"
#include "board/cpu/Operations.h"

#include <array>

namespace {

// What step() needs of a table row; nextPage is non-zero on the prebyte entries of page 1.
struct Decoded {
    Operation operation = Operations::illegal;
    Mode mode = Mode::Inherent;
    std::uint8_t cycles = kIllegalOpcodeCycles;
    std::uint8_t nextPage = 0;
};

using DecodedPages = std::array<std::array<Decoded, 256>, kOpcodePageCount>;

// Opcodes no row claims stay illegal, on every page.
const DecodedPages &decodedPages()
{
    static const DecodedPages pages = [] {
        DecodedPages built{};
        const OpcodePages &rows = opcodePages();
        for (unsigned page = 0; page < kOpcodePageCount; ++page) {
            for (unsigned opcode = 0; opcode < 256; ++opcode) {
                if (const OpcodeInfo *row = rows[page][opcode])
                    built[page][opcode] = {row->operation, row->mode, row->cycles, 0};
            }
        }
        for (const std::uint8_t prebyte : {Prebyte::Page2, Prebyte::Page3, Prebyte::Page4})
            built[0][prebyte].nextPage = static_cast<std::uint8_t>(*opcodePage(prebyte));
        return built;
    }();
    return pages;
}

// While stopped or waiting the CPU does nothing but let time pass, one cycle per step.
constexpr unsigned kIdleCycles = 1;
// An interrupt entry stacks the nine bytes of the frame in 12 cycles, as SWI and WAI do ...
constexpr unsigned kStackingCycles = 12;
// ... and fetches the two bytes of the vector in 2, as reset does.
constexpr unsigned kVectorCycles = 2;

}  // namespace

Cpu::Cpu(Bus &bus) : bus_(bus) {}

void Cpu::reset(std::uint16_t vector)
{
    stopped_ = false;
    waiting_ = false;
    regs_.ccr = Ccr::S | Ccr::X | Ccr::I;
    dataCycle_ = cycles_ + kVectorCycles - 1;
    regs_.pc = read16(bus_.vectorAddress(vector));
    cycles_ += kVectorCycles;
}

unsigned Cpu::step()
{
    if (stopped_ || waiting_) {
        cycles_ += kIdleCycles;
        return kIdleCycles;
    }
    static const DecodedPages &pages = decodedPages();
    const std::uint64_t start = cycles_;
    fetchCycle_ = start;
    instructionStart_ = regs_.pc;
    const Decoded *decoded = &pages[0][fetch8()];
    if (decoded->nextPage != 0)
        decoded = &pages[decoded->nextPage][fetch8()];
    dataCycle_ = start + decoded->cycles - 1;

    std::uint16_t address = 0;
    switch (decoded->mode) {
    case Mode::Inherent: break;
    case Mode::Immediate8:
    case Mode::Immediate16: {
        // The operation reads the operand where it stands in the instruction.
        const auto length = static_cast<std::uint16_t>(operandLength(decoded->mode));
        address = regs_.pc;
        regs_.pc = static_cast<std::uint16_t>(regs_.pc + length);
        fetchCycle_ += length;
        break;
    }
    case Mode::Direct: address = fetch8(); break;
    case Mode::Extended: address = fetch16(); break;
    case Mode::IndexedX: address = static_cast<std::uint16_t>(regs_.x + fetch8()); break;
    case Mode::IndexedY: address = static_cast<std::uint16_t>(regs_.y + fetch8()); break;
    case Mode::Relative: {
        const auto offset = static_cast<std::int8_t>(fetch8());
        address = static_cast<std::uint16_t>(regs_.pc + offset);
        break;
    }
    case Mode::BitDirect:
    case Mode::BitDirectBranch: address = fetch8(); break;
    case Mode::BitIndexedX:
    case Mode::BitIndexedXBranch: address = static_cast<std::uint16_t>(regs_.x + fetch8()); break;
    case Mode::BitIndexedY:
    case Mode::BitIndexedYBranch: address = static_cast<std::uint16_t>(regs_.y + fetch8()); break;
    }
    if (decoded->mode >= Mode::BitDirect) {
        bitMask_ = fetch8();
        if (decoded->mode >= Mode::BitDirectBranch) {
            const auto offset = static_cast<std::int8_t>(fetch8());
            bitBranchTarget_ = static_cast<std::uint16_t>(regs_.pc + offset);
        }
    }

    decoded->operation(*this, address);
    cycles_ = start + decoded->cycles;
    return decoded->cycles;
}

std::uint64_t Cpu::beginInterrupt()
{
    if (!waiting_) {
        dataCycle_ = cycles_ + kStackingCycles - 1;
        stackRegisters();
        cycles_ += kStackingCycles;
    }
    return cycles_;
}

void Cpu::fetchInterruptVector(std::uint16_t vector, bool xirq)
{
    waiting_ = false;
    stopped_ = false;
    dataCycle_ = cycles_ + kVectorCycles - 1;
    if (xirq)
        regs_.ccr |= Ccr::X;
    enterVector(vector);
    cycles_ += kVectorCycles;
}

// The interrupt frame, from the top of the stack down: PC, Y, X, A, B, CCR.
void Cpu::stackRegisters()
{
    push16(regs_.pc);
    push16(regs_.y);
    push16(regs_.x);
    push8(regs_.a);
    push8(regs_.b);
    push8(regs_.ccr);
}

void Cpu::enterVector(std::uint16_t vector)
{
    regs_.ccr |= Ccr::I;
    regs_.pc = read16(bus_.vectorAddress(vector));
}

// X masks XIRQ; once software clears it, only reset or an XIRQ entry sets it again.
void Cpu::setCcr(std::uint8_t value)
{
    const std::uint8_t keepXClear = (regs_.ccr & Ccr::X) ? 0xFF : static_cast<std::uint8_t>(~Ccr::X);
    regs_.ccr = value & keepXClear;
}

// The stacked return address points at the illegal opcode itself (its prebyte, if it has one)
// so that the handler can look at it.
void Cpu::trapIllegal()
{
    regs_.pc = instructionStart_;
    stackRegisters();
    enterVector(Vector::IllegalOpcode);
}
