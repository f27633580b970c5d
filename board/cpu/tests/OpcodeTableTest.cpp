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

namespace {

void nothing(Cpu &, std::uint16_t) {}

}  // namespace

// The same opcode on different pages is two instructions; twice on one page it is a slip that
// would let the later row replace the earlier one.
TEST(OpcodePages, RefuseASecondRowForOneOpcodeAndARowOnNoPage)
{
    const OpcodeInfo twoPages[] = {{0x00A6, "ldaa", Mode::IndexedX, 4, nothing}, {0x18A6, "ldaa", Mode::IndexedY, 5, nothing}};
    const OpcodePages pages = buildOpcodePages(twoPages);
    EXPECT_EQ(pages[0][0xA6], &twoPages[0]);
    EXPECT_EQ(pages[1][0xA6], &twoPages[1]);

    const struct {
        const char *name;
        OpcodeInfo second;
        const char *message;
    } cases[] = {
        {"same opcode", {0x0086, "suba", Mode::Immediate8, 2, nothing},
         "opcode table row 0x0086 (suba): an earlier row has the same opcode"},
        {"no such prebyte", {0x1986, "ldaa", Mode::Immediate8, 2, nothing},
         "opcode table row 0x1986 (ldaa): its prebyte selects no opcode page"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OpcodeInfo rows[] = {{0x0086, "ldaa", Mode::Immediate8, 2, nothing}, c.second};
        try {
            buildOpcodePages(rows);
            ADD_FAILURE() << "the row was taken";
        } catch (const std::invalid_argument &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
