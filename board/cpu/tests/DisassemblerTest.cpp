// The disassembler's text is the GNU assembler's syntax: disassembling a whole test program and
// assembling the text again gives back the same bytes. Plus what it does at the edges.
#include "board/cpu/Disassembler.h"
#include "board/cpu/OpcodeTable.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::uint16_t kOrigin = 0x8000;

bool isBranch(const std::uint8_t *bytes)
{
    const OpcodeInfo *info = findInstruction(bytes, 2);
    return info && (info->mode == Mode::Relative || info->mode == Mode::BitDirectBranch ||
                    info->mode == Mode::BitIndexedXBranch || info->mode == Mode::BitIndexedYBranch);
}

// gas turns a branch to a numeric address into a long branch round a JMP (and reads the last
// operand of BRSET/BRCLR as the raw offset), so each line gets a label and branches name their
// destination by it.
std::string disassembleAll(const std::vector<std::uint8_t> &code)
{
    std::string text = "        .section .text\n";
    for (std::size_t at = 0; at < code.size();) {
        unsigned length = 0;
        std::string line = disassemble(&code[at], code.size() - at, static_cast<std::uint16_t>(kOrigin + at), &length);
        if (isBranch(&code[at]))
            line = line.substr(0, line.rfind(' ') + 1) + "L" + line.substr(line.rfind(' ') + 3);
        char label[16];
        std::snprintf(label, sizeof label, "L%04zx:", kOrigin + at);
        text += std::string(label) + " " + line + "\n";
        at += length;
    }
    return text;
}

}  // namespace

TEST(Disassembler, TextAssemblesBackToTheSameBytes)
{
    const ScratchFolder folder;
    const std::filesystem::path &work = folder.path();
    for (const char *program : {"alu", "bits", "flow", "timing"}) {
        SCOPED_TRACE(program);
        const auto original = fileBytes(std::filesystem::path(CPU_TEST_PROGRAMS) / (std::string(program) + ".bin"));
        ASSERT_FALSE(original.empty());
        folder.write("again.s", disassembleAll(original));
        const std::string build = std::string(M68HC11_AS) + " -S -o " + (work / "again.o").string() + " " + (work / "again.s").string() +
                                  " && " + M68HC11_LD + " -T " + PROGRAM_LINKER_SCRIPT + " -o " + (work / "again.elf").string() + " " +
                                  (work / "again.o").string() + " && " + M68HC11_OBJCOPY + " -O binary " + (work / "again.elf").string() +
                                  " " + (work / "again.bin").string();
        ASSERT_EQ(std::system(build.c_str()), 0) << build;
        EXPECT_EQ(fileBytes(work / "again.bin"), original);
    }
}

TEST(Disassembler, IllegalAndCutShortInstructionsBecomeData)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string text;
        unsigned length;
    } cases[] = {
        {{0x18, 0x00}, ".byte 0x18, 0x00", 2},  // illegal on page 2: both bytes
        {{0x41}, ".byte 0x41", 1},
        {{0xB6, 0x10}, ".byte 0xb6", 1},        // LDAA extended without its second address byte
        {{0x18}, ".byte 0x18", 1},               // a prebyte at the very end
        {{0x26, 0xFE}, "bne 0x1000", 2},         // branch to itself
        {{}, "", 0},
    };
    for (const auto &c : cases) {
        unsigned length = 99;
        EXPECT_EQ(disassemble(c.bytes.data(), c.bytes.size(), 0x1000, &length), c.text);
        EXPECT_EQ(length, c.length) << c.text;
    }
}
