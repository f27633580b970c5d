// Every opcode of the four pages against GNU objdump's MC68HC11 decoder, an independent reading of
// the same Motorola opcode map: the same opcodes must be legal, with the same lengths and
// mnemonics, and the disassembler's text must say the same thing.
#include "board/cpu/Disassembler.h"
#include "board/cpu/OpcodeTable.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

namespace {

// Each candidate sits at the start of an 8-byte slot padded with NOPs (0x01), so objdump finds
// its footing again at the next slot whatever length it decoded.
constexpr unsigned kSlot = 8;
constexpr std::uint8_t kNop = 0x01;
constexpr std::uint8_t kPrebytes[] = {Prebyte::None, Prebyte::Page2, Prebyte::Page3, Prebyte::Page4};

struct Candidate {
    std::uint8_t prebyte, opcode;
    unsigned offset;
};

struct Decoded {
    std::string mnemonic;
    std::string operands;
};

std::vector<Candidate> layOut(std::vector<std::uint8_t> &image)
{
    std::vector<Candidate> candidates;
    for (const std::uint8_t prebyte : kPrebytes)
        for (unsigned opcode = 0; opcode < 256; ++opcode) {
            if (prebyte == Prebyte::None && isPrebyte(static_cast<std::uint8_t>(opcode)))
                continue;
            const auto offset = static_cast<unsigned>(image.size());
            candidates.push_back({prebyte, static_cast<std::uint8_t>(opcode), offset});
            image.resize(offset + kSlot, kNop);
            unsigned at = offset;
            if (prebyte != Prebyte::None)
                image[at++] = prebyte;
            image[at] = static_cast<std::uint8_t>(opcode);
        }
    return candidates;
}

// objdump -D lines: "     4b0:\t96 01       \tldaa\t*0x1"; lines that only continue a long
// instruction's bytes have no mnemonic.
std::map<unsigned, Decoded> runObjdump(const std::vector<std::uint8_t> &image)
{
    const ScratchFolder folder;
    const std::string file = folder.write("sweep.bin", std::string(image.begin(), image.end()));
    const std::string command = std::string(M68HC11_OBJDUMP) + " -D -b binary -m m68hc11 " + file;
    std::map<unsigned, Decoded> lines;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    static const std::regex line(R"(^\s*([0-9a-f]+):\t[0-9a-f ]+\t(\S+)\s*(.*)$)");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string text(buffer);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        std::smatch match;
        if (std::regex_match(text, match, line))
            lines[std::stoul(match[1], nullptr, 16)] = {match[2], match[3]};
    }
    ::pclose(pipe);
    return lines;
}

// Both texts reduced to their tokens: objdump separates operands with commas, writes "0x0x" before
// branch destinations and drops leading zeros; the disassembler pads its numbers.
std::string normalized(std::string text)
{
    text = std::regex_replace(text, std::regex("0x0x"), "0x");
    text = std::regex_replace(text, std::regex(","), " ");
    text = std::regex_replace(text, std::regex(" x\\b"), ",x");
    text = std::regex_replace(text, std::regex(" y\\b"), ",y");
    std::istringstream words(text);
    std::string word, result;
    static const std::regex number("^([#*]?)0x([0-9a-f]+)(.*)$");
    while (words >> word) {
        std::smatch match;
        if (std::regex_match(word, match, number)) {
            std::ostringstream value;
            value << match[1] << std::hex << std::stoul(match[2], nullptr, 16) << match[3];
            word = value.str();
        }
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

}  // namespace

TEST(ObjdumpSweep, EveryOpcodeAgreesWithObjdump)
{
    std::vector<std::uint8_t> image;
    const std::vector<Candidate> candidates = layOut(image);
    const std::map<unsigned, Decoded> objdump = runObjdump(image);
    ASSERT_FALSE(objdump.empty()) << "objdump gave no output";

    unsigned known = 0;
    for (const Candidate &c : candidates) {
        SCOPED_TRACE(testing::Message() << std::hex << "prebyte 0x" << int(c.prebyte) << " opcode 0x" << int(c.opcode));
        const auto line = objdump.find(c.offset);
        ASSERT_NE(line, objdump.end());
        const auto next = std::next(line);
        const unsigned objdumpLength = (next == objdump.end() ? c.offset + kSlot : next->first) - c.offset;
        const bool objdumpKnows = line->second.mnemonic != ".byte";
        const OpcodeInfo *info = findOpcode(c.prebyte, c.opcode);

        EXPECT_EQ(info != nullptr, objdumpKnows) << "objdump: " << line->second.mnemonic;
        if (!info || !objdumpKnows)
            continue;
        ++known;
        EXPECT_EQ(info->length(), objdumpLength);
        // objdump names 0x00 after the HC12's BGND; on the HC11 it is TEST.
        if (info->code != 0x0000) {
            EXPECT_EQ(info->mnemonic, line->second.mnemonic);
        }

        unsigned length = 0;
        const std::string ours = disassemble(&image[c.offset], kSlot, static_cast<std::uint16_t>(c.offset), &length);
        EXPECT_EQ(length, info->length());
        if (info->code != 0x0000) {
            EXPECT_EQ(normalized(ours), normalized(line->second.mnemonic + " " + line->second.operands));
        }
    }
    EXPECT_EQ(known, instructionSet().size()) << "every row of the table was met in the sweep";
}
