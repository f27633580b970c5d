// The window by keyboard: the access keys of both action buttons from wherever the focus is,
// the CONFIG entry among them, Enter on the focused button, and F1 for the About box.
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An access key presses its button the way a click shows, with a short delay (animateClick);
// a key that presses nothing has had that long to do so.
constexpr int kAnimatedClickMs = 1000;

struct TKeyCase {
    const char *name;
    const char *focused;  // the control that has the focus when the key is pressed
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *dialog;   // the class of the dialog the key opens; nullptr for none
    const char *clicked;  // the action button it presses; nullptr for none
};

void PrintTo(const TKeyCase &c, std::ostream *os) { *os << c.name; }

class WindowKeyboard : public testing::TestWithParam<TKeyCase> {
protected:
    TScratchSettings settings;
    TDownloadForm window;
};

// Every dialog the key opens is cancelled, so a download ends at its file dialog; the CONFIG
// value keeps what it held whatever was pressed in its entry.
TEST_P(WindowKeyboard, KeyDoesItsOneThing)
{
    const TKeyCase &c = GetParam();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *focused = window.findChild<QWidget *>(QString::fromLatin1(c.focused));
    ASSERT_TRUE(focused);
    focused->setFocus();
    auto *download = window.findChild<QPushButton *>(QStringLiteral("DLoadBitBtn"));
    auto *burn = window.findChild<QPushButton *>(QStringLiteral("BurnBtn"));
    QSignalSpy downloadClicks(download, &QPushButton::clicked), burnClicks(burn, &QPushButton::clicked);

    QStringList dialogs;
    runAnsweringModalDialogs(
        [&] {
            QTest::keyClick(focused, c.key, c.modifiers);
            const auto pressed = [&] { return !downloadClicks.isEmpty() || !burnClicks.isEmpty() || !dialogs.isEmpty(); };
            if (c.clicked || c.dialog)
                EXPECT_TRUE(QTest::qWaitFor(pressed, kAnimatedClickMs)) << "the key pressed nothing";
            else
                QTest::qWait(kAnimatedClickMs);
            waitForDownloadEnd(window);
        },
        [&](QDialog &dialog) {
            dialogs << QString::fromLatin1(dialog.metaObject()->className());
            dialog.reject();
        });

    EXPECT_EQ(dialogs, c.dialog ? QStringList{QString::fromLatin1(c.dialog)} : QStringList{});
    EXPECT_EQ(downloadClicks.size(), c.clicked && std::string(c.clicked) == "DLoadBitBtn" ? 1 : 0);
    EXPECT_EQ(burnClicks.size(), c.clicked && std::string(c.clicked) == "BurnBtn" ? 1 : 0);
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("ConfigValEdit"))->text(), QStringLiteral("0C"));
    EXPECT_EQ(window.configReg(), 0x0C);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyboard,
    testing::Values(
        TKeyCase{"AltDInTheConfigEntry", "ConfigValEdit", Qt::Key_D, Qt::AltModifier, "QFileDialog", "DLoadBitBtn"},
        TKeyCase{"AltBInTheConfigEntry", "ConfigValEdit", Qt::Key_B, Qt::AltModifier, "QFileDialog", "BurnBtn"},
        TKeyCase{"AltWithAHexDigitOfNoButton", "ConfigValEdit", Qt::Key_F, Qt::AltModifier, nullptr, nullptr},
        TKeyCase{"AltBOnThePortList", "cboPort", Qt::Key_B, Qt::AltModifier, "QFileDialog", "BurnBtn"},
        TKeyCase{"EnterOnDownload", "DLoadBitBtn", Qt::Key_Return, Qt::NoModifier, "QFileDialog", "DLoadBitBtn"},
        TKeyCase{"EnterOnBurn", "BurnBtn", Qt::Key_Return, Qt::NoModifier, "QFileDialog", "BurnBtn"},
        TKeyCase{"KeypadEnterOnBurn", "BurnBtn", Qt::Key_Enter, Qt::KeypadModifier, "QFileDialog", "BurnBtn"},
        TKeyCase{"F1InTheConfigEntry", "ConfigValEdit", Qt::Key_F1, Qt::NoModifier, "TAboutBox", nullptr},
        TKeyCase{"F1OnDownload", "DLoadBitBtn", Qt::Key_F1, Qt::NoModifier, "TAboutBox", nullptr}),
    [](const testing::TestParamInfo<TKeyCase> &info) { return std::string(info.param.name); });

}  // namespace
