// Consistency of the instruction table with the regular shape of Motorola's opcode map, which
// catches a slip in one row: a mode of an instruction wired to another instruction's operation,
// or a cycle count that breaks the pattern every other instruction follows.
#include "board/cpu/OpcodeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::map<Mode, const OpcodeInfo *>> rowsByMnemonic()
{
    std::map<std::string, std::map<Mode, const OpcodeInfo *>> rows;
    for (const OpcodeInfo &row : instructionSet())
        rows[row.mnemonic][row.mode] = &row;
    return rows;
}

}  // namespace

TEST(OpcodeTable, EveryModeOfAnInstructionRunsTheSameOperation)
{
    for (const auto &[mnemonic, modes] : rowsByMnemonic()) {
        const Operation first = modes.begin()->second->operation;
        for (const auto &[mode, row] : modes)
            EXPECT_EQ(row->operation, first) << mnemonic << " code " << std::hex << row->code;
    }
}

// Extended costs one cycle more than direct; indexed X costs what extended does; indexed Y one
// more than indexed X for the cycle its prebyte takes (none more where both forms have one).
TEST(OpcodeTable, CycleCountsFollowTheAddressingModePattern)
{
    for (const auto &[mnemonic, modes] : rowsByMnemonic()) {
        SCOPED_TRACE(mnemonic);
        const auto cycles = [&modes](Mode mode) { return modes.count(mode) ? int(modes.at(mode)->cycles) : -1; };
        if (modes.count(Mode::Direct) && modes.count(Mode::Extended)) {
            EXPECT_EQ(cycles(Mode::Extended), cycles(Mode::Direct) + 1);
        }
        if (modes.count(Mode::Extended) && modes.count(Mode::IndexedX)) {
            EXPECT_EQ(cycles(Mode::IndexedX), cycles(Mode::Extended));
        }
        if (modes.count(Mode::IndexedX) && modes.count(Mode::IndexedY)) {
            const bool xHasPrebyte = modes.at(Mode::IndexedX)->prebyte() != Prebyte::None;
            EXPECT_EQ(cycles(Mode::IndexedY), cycles(Mode::IndexedX) + (xHasPrebyte ? 0 : 1));
        }
    }
}
