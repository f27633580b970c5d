// Reading the settings file: how values become integers, and which line a lookup finds.
#include "settings/IniFile.h"
#include "base/PathText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

class IniReadTest : public testing::Test {
protected:
    void put(const std::string &text) const { folder_.write("Tarn_XP.ini", text); }

    ScratchFolder folder_;
    const std::string path_ = folder_.file("Tarn_XP.ini");
};

struct IntegerCase {
    const char *stored;  // the text after "ConfigReg="
    int expected;        // with the default 12
};

TEST_F(IniReadTest, IntegerValuesReadLikeTheProfileFunctions)
{
    const IntegerCase cases[] = {
        {"4", 4},           {"0", 0},          {"-1", -1},          {"255", 255},
        {"256", 256},       {"+7", 7},         {"  31  ", 31},      {"0x1F", 31},
        {"0X1f", 31},       {"$1F", 31},       {"$ff", 255},        {"-$10", -16},
        {"0x", 12},         {"$", 12},         {"-", 12},           {"12abc", 12},
        {"1 2", 12},        {"", 12},          {"0x-1", 12},        {"--1", 12},
        {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
        {"2147483648", 12}, {"$100000000", 12}, {"99999999999999999999", 12},
        {"x1F", 12},        {"1F", 12},
    };
    TIniFile ini(path_);
    for (const auto &c : cases) {
        put(std::string("[Settings]\nConfigReg=") + c.stored + "\n");
        EXPECT_EQ(ini.ReadInteger("Settings", "ConfigReg", 12), c.expected) << '"' << c.stored << '"';
    }
}

struct LookupCase {
    const char *name;
    const char *file;
    const char *section;
    const char *key;
    std::optional<std::string> expected;  // nothing: the default comes back
};

TEST_F(IniReadTest, LookupsFindTheRightLine)
{
    const LookupCase cases[] = {
        {"plain", "[Settings]\nPort=3\n", "Settings", "Port", "3"},
        {"names ignore case", "[settings]\nPORT=3\n", "SETTINGS", "port", "3"},
        {"blanks around names and value", "  [ Settings ]  \n  Port  =  3  \n", "Settings", "Port", "3"},
        {"windows line endings", "[Settings]\r\nPort=3\r\n", "Settings", "Port", "3"},
        {"no final line ending", "[Settings]\nPort=3", "Settings", "Port", "3"},
        {"value holding =", "[Ports]\nCOM1=/dev/a=b\n", "Ports", "COM1", "/dev/a=b"},
        {"empty value is a value", "[Settings]\nPort=\n", "Settings", "Port", ""},
        {"line without = is a key with an empty value", "[Settings]\nPort\n", "Settings", "Port", ""},
        {"first of two keys counts", "[Settings]\nPort=1\nPort=2\n", "Settings", "Port", "1"},
        {"key in a later section of the same name", "[Settings]\nA=1\n[Other]\n[Settings]\nPort=2\n", "Settings",
         "Port", "2"},
        {"comment line", "[Settings]\n;Port=3\n", "Settings", "Port", std::nullopt},
        {"key before any section", "Port=3\n[Settings]\n", "Settings", "Port", std::nullopt},
        {"key of another section", "[Settings]\n[Ports]\nPort=3\n", "Settings", "Port", std::nullopt},
        {"section name is not a prefix", "[SettingsX]\nPort=3\n", "Settings", "Port", std::nullopt},
        {"key name is not a prefix", "[Settings]\nPorts=3\n", "Settings", "Port", std::nullopt},
        {"unclosed bracket is no section", "[Settings]\n[Other\nPort=3\n", "Settings", "Port", "3"},
        {"empty file", "", "Settings", "Port", std::nullopt},
    };
    TIniFile ini(path_);
    for (const auto &c : cases) {
        put(c.file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected.value_or("default")) << c.name;
    }
}

TEST_F(IniReadTest, MissingOrUnreadableFileGivesTheDefaults)
{
    EXPECT_EQ(TIniFile(path_).ReadInteger("Settings", "Port", 1), 1);
    EXPECT_EQ(TIniFile(folder_.path().string()).ReadInteger("Settings", "Port", 1), 1);  // a folder, not a file
    EXPECT_EQ(TIniFile(folder_.file("no-such-folder/x.ini")).ReadString("Settings", "Port", "d"), "d");
}

TEST_F(IniReadTest, EveryReadSeesTheFileAsItIsNow)
{
    TIniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("Settings", "Port", 1), 1);
    put("[Settings]\nPort=2\n");
    EXPECT_EQ(ini.ReadInteger("Settings", "Port", 1), 2);
    put("[Settings]\nPort=4\n");
    EXPECT_EQ(ini.ReadInteger("Settings", "Port", 1), 4);
}

// Windows keeps the settings under the user's own folder, whose name may lie outside the ANSI
// code page; the folders made on the way must carry their real names, or the write misses them.
TEST(IniFolderTest, MissingFoldersOutsideTheAnsiCodePageAreMadeUnderTheirOwnNames)
{
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path() / pathFromText("Ρυθμίσεις") / pathFromText("設定");
    TIniFile ini(pathText(folder / "Tarn_XP.ini"), true);
    ini.WriteString("Settings", "Port", "3");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ini.ReadString("Settings", "Port", "default"), "3");
}

}  // namespace
