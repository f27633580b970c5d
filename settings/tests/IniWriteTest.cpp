// Writing the settings file: only the written value changes, and a failed write says where.
#include "settings/IniFile.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

class IniWriteTest : public testing::Test {
protected:
    void put(const std::string &text) const { folder_.write("Tarn_XP.ini", text); }
    std::string contents() const { return folder_.read("Tarn_XP.ini"); }
    std::vector<std::string> folderListing() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScratchFolder folder_;
    const std::string path_ = folder_.file("Tarn_XP.ini");
};

struct EditCase {
    const char *name;
    std::optional<std::string> before;  // nothing: no file yet
    const char *section;
    const char *key;
    const char *value;
    std::string after;
};

TEST_F(IniWriteTest, WritingChangesOnlyThatValue)
{
    const EditCase cases[] = {
        {"no file", std::nullopt, "Settings", "Port", "1", "[Settings]\nPort=1\n"},
        {"replace, keep the rest",
         "; chosen by hand\n[Ports]\nCOM1=/dev/ttyUSB0\n\n[Settings]\nPort=2\nConfigReg=12\n[Other]\nX=y\n", "Settings",
         "Port", "4", "; chosen by hand\n[Ports]\nCOM1=/dev/ttyUSB0\n\n[Settings]\nPort=4\nConfigReg=12\n[Other]\nX=y\n"},
        {"names match without case, spelling kept", "[SETTINGS]\n  port = 2  \n", "Settings", "Port", "3",
         "[SETTINGS]\n  port =3\n"},
        {"windows line endings kept", "[Settings]\r\nPort=2\r\n", "Settings", "ConfigReg", "12",
         "[Settings]\r\nPort=2\r\nConfigReg=12\r\n"},
        {"new key goes after the section's last key", "[Settings]\nPort=2\n\n; next\n[Other]\nX=y\n", "Settings",
         "ConfigReg", "12", "[Settings]\nPort=2\nConfigReg=12\n\n; next\n[Other]\nX=y\n"},
        {"new key in an empty section", "[Settings]\n[Other]\n", "Settings", "Port", "1",
         "[Settings]\nPort=1\n[Other]\n"},
        {"new section after a last line without ending", "[Other]\nX=y", "Settings", "Port", "1",
         "[Other]\nX=y\n[Settings]\nPort=1\n"},
        {"last line ending in a lone CR keeps it", "[Other]\nX=y\r", "Settings", "Port", "1",
         "[Other]\nX=y\r\r\n[Settings]\nPort=1\n"},
        {"key line without =", "[Settings]\nPort\n", "Settings", "Port", "1", "[Settings]\nPort=1\n"},
        {"commented key is not the key", "[Settings]\n;Port=9\n", "Settings", "Port", "1",
         "[Settings]\nPort=1\n;Port=9\n"},
        {"empty value", "[Settings]\nPort=2\n", "Settings", "Port", "", "[Settings]\nPort=\n"},
    };
    for (const auto &c : cases) {
        fs::remove(path_);
        if (c.before)
            put(*c.before);
        TIniFile(path_).WriteString(c.section, c.key, c.value);
        EXPECT_EQ(contents(), c.after) << c.name;
    }
}

TEST_F(IniWriteTest, IntegersAreWrittenInDecimalAndReadBack)
{
    TIniFile ini(path_);
    for (const int value : {0, 12, 255, -1, 2147483647}) {
        ini.WriteInteger("Settings", "ConfigReg", value);
        EXPECT_EQ(contents(), "[Settings]\nConfigReg=" + std::to_string(value) + "\n");
        EXPECT_EQ(ini.ReadInteger("Settings", "ConfigReg", 7), value);
    }
}

TEST_F(IniWriteTest, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile)
{
    put("[Settings]\nPort=2\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TIniFile(path_).WriteInteger("Settings", "Port", 3);
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"Tarn_XP.ini"});
}

// Root may write anywhere, so a write that must be refused runs as an ordinary user.
std::string writeFailureMessage(const std::function<void()> &write)
{
    return inUnprivilegedChild([&]() -> std::string {
        try {
            write();
            return "no exception";
        } catch (const EIniFileException &e) {
            return e.what();
        }
    });
}

struct FailureCase {
    const char *name;
    std::string file;  // relative to the test folder
    std::function<void(TIniFile &)> write;
};

TEST_F(IniWriteTest, FailedWritesNameTheFullPathAndChangeNothing)
{
    const std::string original = "[Settings]\nPort=2\n";
    const auto writePort = [](TIniFile &ini) { ini.WriteInteger("Settings", "Port", 3); };
    const FailureCase cases[] = {
        {"read-only folder", "Tarn_XP.ini", writePort},
        {"missing folder", "gone/Tarn_XP.ini", writePort},
        {"the path is a folder", "folder.ini", writePort},
        {"key holding =", "Tarn_XP.ini", [](TIniFile &ini) { ini.WriteString("Settings", "a=b", "1"); }},
        {"value holding a line break", "Tarn_XP.ini",
         [](TIniFile &ini) { ini.WriteString("Settings", "Port", "1\n[Evil]"); }},
        {"section holding ]", "Tarn_XP.ini", [](TIniFile &ini) { ini.WriteString("a]b", "Port", "1"); }},
        {"empty key", "Tarn_XP.ini", [](TIniFile &ini) { ini.WriteString("Settings", " ", "1"); }},
    };
    fs::create_directory(folder_.path() / "folder.ini");
    for (const auto &c : cases) {
        put(original);
        const bool readOnly = std::string(c.name) == "read-only folder";
        if (readOnly)
            fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        const std::string fullPath = (folder_.path() / c.file).string();
        const std::string message = writeFailureMessage([&] {
            TIniFile ini(fullPath);
            c.write(ini);
        });
        fs::permissions(folder_.path(), fs::perms::owner_all);
        EXPECT_EQ(message, "Unable to write to " + fullPath) << c.name;
        EXPECT_EQ(contents(), original) << c.name;
    }
    EXPECT_EQ(folderListing().size(), 2u);  // the settings file and folder.ini, no leftovers
}

// A settings file the user may write, in a folder where they may create nothing (an installed
// program's folder, say): the file is updated in place rather than replaced.
TEST_F(IniWriteTest, WritableFileInReadOnlyFolderIsUpdatedInPlace)
{
    put("; mine\n[Settings]\nPort=2\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    const std::string message = writeFailureMessage([&] { TIniFile(path_).WriteInteger("Settings", "Port", 3); });
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_EQ(message, "no exception");
    EXPECT_EQ(contents(), "; mine\n[Settings]\nPort=3\n");
    EXPECT_EQ(folderListing(), std::vector<std::string>{"Tarn_XP.ini"});
}

TEST_F(IniWriteTest, RelativePathIsReportedInFull)
{
    const fs::path previous = fs::current_path();
    fs::current_path(folder_.path());
    const std::string message = writeFailureMessage([] { TIniFile("gone/./Tarn_XP.ini").WriteInteger("S", "K", 1); });
    fs::current_path(previous);
    EXPECT_EQ(message, "Unable to write to " + (folder_.path() / "gone" / "Tarn_XP.ini").string());
}

}  // namespace
