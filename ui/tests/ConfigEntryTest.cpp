// The CONFIG entry: what the user may type or paste, and how the wanted value follows the text
// into the settings file and back at the next start.
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class TInput { Type, Paste };

struct TEntryCase {
    const char *label;
    const char *before;  // the entry's text, cursor at its end, nothing selected
    TInput how;
    const char *input;
    const char *after;
    int configReg;
};

const TEntryCase kEntries[] = {
    {"lower-case digit becomes upper case", "", TInput::Type, "c", "C", 0x0C},
    {"invalid letter is dropped", "C", TInput::Type, "G", "C", 0x0C},
    {"invalid letter into empty entry", "", TInput::Type, "g", "", 0},
    {"third character is refused", "1F", TInput::Type, "A", "1F", 0x1F},
    {"two letters typed", "", TInput::Type, "ab", "AB", 0xAB},
    {"pasted invalid characters leave it empty", "", TInput::Paste, "x!", "", 0},
    {"pasted lower-case digits", "", TInput::Paste, "e7", "E7", 0xE7},
    {"pasted mixture keeps the digits", "", TInput::Paste, "-5", "5", 5},
};

class ConfigEntryTest : public testing::Test {
protected:
    TScratchSettings settings;
    std::unique_ptr<TDownloadForm> window = std::make_unique<TDownloadForm>();

    QLineEdit &entry() { return *window->findChild<QLineEdit *>(QStringLiteral("ConfigValEdit")); }
};

TEST_F(ConfigEntryTest, TypedAndPastedTextKeepsOnlyUpperCaseHexDigits)
{
    for (const TEntryCase &test : kEntries) {
        SCOPED_TRACE(test.label);
        entry().setText(QString::fromLatin1(test.before));
        entry().end(false);
        if (test.how == TInput::Type) {
            QTest::keyClicks(&entry(), QString::fromLatin1(test.input));
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(test.input));
            entry().paste();
        }
        EXPECT_EQ(entry().text(), QString::fromLatin1(test.after));
        EXPECT_EQ(window->configReg(), test.configReg);
    }
}

TEST_F(ConfigEntryTest, ProgramSetTextIsCleanedToo)
{
    entry().setText(QStringLiteral("z3"));
    EXPECT_EQ(entry().text(), QStringLiteral("3"));
    EXPECT_EQ(window->configReg(), 3);
}

TEST_F(ConfigEntryTest, ClearedEntrySavesZeroAndShowsDoubleZeroNextTime)
{
    entry().selectAll();
    QTest::keyClick(&entry(), Qt::Key_Backspace);
    EXPECT_EQ(entry().text(), QString());
    EXPECT_EQ(window->configReg(), 0);
    window.reset();
    EXPECT_NE(settings.read().find("ConfigReg=0\n"), std::string::npos) << settings.read();
    window = std::make_unique<TDownloadForm>();
    EXPECT_EQ(entry().text(), QStringLiteral("00"));
    EXPECT_EQ(window->configReg(), 0);
}

}  // namespace
