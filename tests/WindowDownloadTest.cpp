// The window's two action buttons, end to end: the test answers the file dialog and the
// message boxes as a user would, and the virtual board, running in real time with the real
// monitor, must end up holding the program.
#include "board/VirtualBoardRunner.h"
#include "examples/ExamplePrograms.h"
#include "image/Mem64k.h"
#include "settings/SettingsPath.h"
#include "tests/WindowUser.h"
#include "ui/BootLd_.h"
#include "ui/QuillonApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kConfig = 0x0F;
// While the command runs, a second click comes this long after the first.
constexpr auto kSecondClickAfter = 500ms;

std::vector<std::uint8_t> readBinary(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}


class WindowDownload : public testing::Test {
protected:
    virtual BoardOptions boardOptions() const
    {
        BoardOptions options;
        options.config = kConfig;
        return options;
    }
    void SetUp() override
    {
        board = std::make_unique<VirtualBoardRunner>(boardOptions());
        board->start();
        // COM 1 of the window leads to the virtual board.
        const std::string ini = folder.filePath(QStringLiteral("Tarn_XP.ini")).toStdString();
        std::ofstream(ini) << "[Ports]\nCOM1=" << board->devicePath() << "\n[Settings]\nPort=1\nConfigReg=" << int(kConfig)
                           << "\n";
        setSettingsFilePath(ini);
        form = std::make_unique<TDownloadForm>();
        form->show();
    }
    void TearDown() override { form.reset(); }

    // Clicks the button and picks the file in the dialog; a second click comes while the
    // command runs. Returns how many file dialogs came up.
    int clickAndChoose(QPushButton &button, const QString &file)
    {
        int dialogs = 0;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                ++dialogs;
                // Typed into the name field, as a user would; selectFile leaves a focused field alone.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (name && !file.isEmpty())
                    name->setText(file);
                static_cast<QDialog *>(dialog)->accept();  // the Open button, as the user would
            }
        });
        watcher.start();
        QTimer::singleShot(kSecondClickAfter, &button, [&] { button.click(); });
        button.click();
        return dialogs;
    }

    QTemporaryDir folder;
    std::unique_ptr<VirtualBoardRunner> board;
    std::unique_ptr<TDownloadForm> form;
};

QPushButton &actionButton(TDownloadForm &form, const char *name)
{
    auto *button = form.findChild<QPushButton *>(QString::fromLatin1(name));
    if (!button)
        throw std::runtime_error(std::string("no button ") + name);
    return *button;
}

TEST_F(WindowDownload, DownloadToBoardPutsTheProgramIntoRam)
{
    TUserAtBoxes user(*form);
    EXPECT_EQ(clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19)), 1);

    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_TRUE(user.shown[0].text.starts_with("Set up the Quillon by:"));
    EXPECT_EQ(user.shown[1].text, "File downloaded. Reset (Turn ON, then OFF) the Quillon.");
    EXPECT_EQ(user.shown[1].windowHeight, form->idleHeight());
    const auto image = readBinary(kHelloExample.bin);
    const auto extram = board->snapshot().extram;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), extram.begin() + (kHelloExample.base - 0x8000)));
    EXPECT_EQ(form->monitorGauge().value(), 255);
    EXPECT_EQ(form->programGauge().value(), int(image.size()) + 2) << "the program and its reset vector";
}

TEST_F(WindowDownload, BurnToBoardPutsTheProgramIntoEeprom)
{
    TUserAtBoxes user(*form);
    EXPECT_EQ(clickAndChoose(actionButton(*form, "BurnBtn"), QString::fromUtf8(kEchoExample.s19)), 1);

    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[1].text, "File downloaded. Reset (Turn ON, then OFF) the Quillon.");
    const auto image = readBinary(kEchoExample.bin);
    const auto eeprom = board->snapshot().eeprom;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), eeprom.begin() + (kEchoExample.base - 0xB600)));
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
}

// Closing the window mid-command lets the command finish, and its closing message does not
// wait for anyone.
TEST_F(WindowDownload, ClosingTheWindowLetsTheCommandFinishWithoutItsMessage)
{
    TUserAtBoxes user(*form);
    QTimer::singleShot(kSecondClickAfter, form.get(), [this] { form->close(); });
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));

    ASSERT_EQ(user.shown.size(), 1u) << "a message box waited after the window was closed";
    const auto image = readBinary(kHelloExample.bin);
    const auto extram = board->snapshot().extram;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), extram.begin() + (kHelloExample.base - 0x8000)));
}

// A board whose CONFIG cannot be programmed fails only at the final check, during the transfer.
class WindowDownloadToStuckConfig : public WindowDownload {
protected:
    BoardOptions boardOptions() const override
    {
        BoardOptions options = WindowDownload::boardOptions();
        options.faults.configStuck = kConfig;
        return options;
    }
};

// The failure shows while both progress areas are still uncovered; only then does the
// window go back to its controls.
TEST_F(WindowDownloadToStuckConfig, FailureShowsAtTheTransfersHeightThenTheWindowShrinks)
{
    form->findChild<QLineEdit *>(QStringLiteral("ConfigValEdit"))->setText(QStringLiteral("0D"));
    TUserAtBoxes user(*form);
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));

    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[1].text, "Error at Address 0x10000") << "one past hello's last block, its reset vector";
    EXPECT_EQ(user.shown[1].windowHeight, form->transferHeight());
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
}

// A byte lost on the line inside hello's last block, its reset vector (host byte 389: after
// the 257 of the upload, the CONFIG read's 3, the program block's header and 117 bytes, and the
// vector block's header and first byte): the monitor takes the final CONFIG read as data, so
// the final check gets no answer. (A byte lost in an earlier block goes unnoticed: the monitor
// takes the next block's header as data and drops the rest as no command.)
class WindowDownloadWithLostByte : public WindowDownload {
protected:
    BoardOptions boardOptions() const override
    {
        BoardOptions options = WindowDownload::boardOptions();
        options.faults.dropRx = 389;
        return options;
    }
};

// After a failure the host is left sound: the image holds the file, the settings file is as
// it was, the window is back at its controls with its buttons live, and once the board is
// reset the next download (the dialog offering the same file again) works.
TEST_F(WindowDownloadWithLostByte, FailureLeavesTheHostReadyForTheNextDownload)
{
    const std::string ini = folder.filePath(QStringLiteral("Tarn_XP.ini")).toStdString();
    const auto readIni = [&ini] {
        std::ifstream file(ini);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string settingsBefore = readIni();
    auto &download = actionButton(*form, "DLoadBitBtn");
    {
        TUserAtBoxes user(*form);
        clickAndChoose(download, QString::fromUtf8(kHelloExample.s19));
        ASSERT_EQ(user.shown.size(), 2u);
        EXPECT_EQ(user.shown[1].text, "Error at Address 0x10000");
        EXPECT_EQ(user.shown[1].windowHeight, form->transferHeight());
    }
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
    EXPECT_TRUE(download.isEnabled() && actionButton(*form, "BurnBtn").isEnabled());
    const auto image = readBinary(kHelloExample.bin);
    EXPECT_EQ(form->mem().UsedCount(), int(image.size()) + 2) << "the program and its reset vector";
    EXPECT_TRUE(std::equal(image.begin(), image.end(), form->mem().Data + kHelloExample.base));
    EXPECT_EQ(readIni(), settingsBefore);

    board->reset();
    TUserAtBoxes user(*form);
    clickAndChoose(download, QString());  // the dialog still holds the last file
    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[1].text, "File downloaded. Reset (Turn ON, then OFF) the Quillon.");
    const auto extram = board->snapshot().extram;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), extram.begin() + (kHelloExample.base - 0x8000)));
}

struct AnswerCase {
    const char *name;
    TAnswer answer;
    std::string outcome;
};

void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }

class SetupQuestion : public WindowDownload, public testing::WithParamInterface<AnswerCase> {};

// With no port selected, a command that goes on past the question stops at once at the port.
TEST_P(SetupQuestion, OnlyAnExplicitNoStopsTheCommand)
{
    form->findChild<QComboBox *>(QStringLiteral("cboPort"))->setCurrentIndex(-1);
    TUserAtBoxes user(*form, GetParam().answer);
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));
    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[1].text, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Answers, SetupQuestion,
                         testing::Values(AnswerCase{"Yes", TAnswer::Yes, "Cannot Open Port"},
                                         AnswerCase{"No", TAnswer::No, "Prepare the Quillon and try again"},
                                         AnswerCase{"Escape", TAnswer::Escape, "Prepare the Quillon and try again"},
                                         AnswerCase{"CloseFromTitleBar", TAnswer::CloseFromTitleBar, "Cannot Open Port"}),
                         [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TQuillonApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
