// The assembly programs' register names (RegisterMap.inc) against the chip model's: every
// register in both lists at the same address, and every bit the programs name where the model
// has it.
#include "board/RegisterMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// The include's symbols by name. Only `.equ NAME, 0x..` lines count; any other line that is not
// a comment fails the test, so that nothing can define a name this test does not see.
std::map<std::string, unsigned> readEquates(const std::string &path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot open " << path;
    const std::regex equate(R"(\s*\.equ\s+(\w+),\s*(0x[0-9A-Fa-f]+)\s*(;.*)?)");
    const std::regex nothing(R"(\s*(;.*)?)");
    std::map<std::string, unsigned> equates;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::smatch match;
        if (std::regex_match(line, match, equate))
            EXPECT_TRUE(equates.emplace(match[1], std::stoul(match[2], nullptr, 16)).second)
                << "line " << number << " names " << match[1] << " again";
        else
            EXPECT_TRUE(std::regex_match(line, nothing)) << "line " << number << " is no `.equ NAME, 0x..`: " << line;
    }
    return equates;
}

}  // namespace

TEST(RegisterMap, AssemblerIncludeNamesEveryRegisterAtItsAddress)
{
    std::map<std::string, unsigned> equates = readEquates(REGISTER_MAP_INC);
    ASSERT_FALSE(equates.empty());
    for (const hc11::NamedRegister &reg : hc11::kRegisters) {
        const auto found = equates.find(std::string(reg.name));
        if (found == equates.end()) {
            ADD_FAILURE() << reg.name << " is missing from the include";
            continue;
        }
        EXPECT_EQ(found->second, unsigned{reg.address}) << std::hex << reg.name << ": 0x" << found->second
                                                        << " in the include, 0x" << reg.address << " in RegisterMap.h";
        equates.erase(found);
    }
    for (const hc11::NamedBit &bit : hc11::kBits) {
        const auto found = equates.find(std::string(bit.name));
        if (found == equates.end())
            continue;  // the programs need only some of the bits
        EXPECT_EQ(found->second, unsigned{bit.mask}) << std::hex << bit.name << ": 0x" << found->second
                                                     << " in the include, 0x" << unsigned{bit.mask} << " in RegisterMap.h";
        equates.erase(found);
    }
    for (const auto &[name, value] : equates)
        ADD_FAILURE() << name << " = 0x" << std::hex << value << " is in the include but not in RegisterMap.h";
}
