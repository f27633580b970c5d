// The window's two action buttons, end to end: the test answers the file dialog and the
// message boxes as a user would, and the virtual board, running in real time with the real
// monitor, must end up holding the program.
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "examples/ExamplePrograms.h"
#include "image/Mem64k.h"
#include "link/CommCode.h"
#include "link/monitor/MonitorCode.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "ui/BoardTerminal.h"
#include "ui/BootLd_.h"
#include "ui/TerminalOffer.h"
#include "ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kConfig = 0x0F;
// While the command runs, a second click comes this long after the first.
constexpr auto kSecondClickAfter = 500ms;
// How often the test looks whether the transfer has begun.
constexpr auto kTransferWatchInterval = 5ms;
const QString kDownloaded = QStringLiteral("File downloaded. Reset (Turn ON, then OFF) the Quillon.");

class WindowDownload : public testing::Test {
protected:
    virtual BoardOptions boardOptions() const
    {
        BoardOptions options;
        options.config = kConfig;
        return options;
    }
    virtual RunnerOptions runnerOptions() const { return {}; }
    // The settings file's FastLane: the window tries the fast lane unless it holds 0.
    virtual bool fastLane() const { return true; }
    void SetUp() override
    {
        board = std::make_unique<VirtualBoardRunner>(boardOptions(), runnerOptions());
        board->start();
        // COM 1 of the window leads to the virtual board.
        settings.write("[Ports]\nCOM1=" + board->devicePath() + "\n[Settings]\nPort=1\nConfigReg=" +
                       std::to_string(kConfig) + "\n" + (fastLane() ? "" : "FastLane=0\n"));
        form = std::make_unique<TDownloadForm>();
        form->show();
    }
    void TearDown() override { form.reset(); }

    // Clicks the button, picks the file in the dialog and waits for the command's end; a second
    // click comes while the command runs. Returns how many file dialogs came up.
    int clickAndChoose(QPushButton &button, const QString &file)
    {
        QTimer::singleShot(kSecondClickAfter, &button, [&] { button.click(); });
        const auto answer = [&](QDialog &dialog) {
            if (qobject_cast<QMessageBox *>(&dialog))
                return;  // one the box recorder left open
            if (!qobject_cast<QFileDialog *>(&dialog)) {
                ADD_FAILURE() << "a dialog other than the file dialog";
                dialog.reject();
                return;
            }
            chooseFile(dialog, file);
        };
        return runAnsweringModalDialogs(
            [&] {
                button.click();
                waitForDownloadEnd(*form);
            },
            answer);
    }

    // Burns the echo program with the Burn button; the board as it stands after the burn, which
    // must have put the program into the EEPROM.
    BoardSnapshot burnEcho();

    TScratchSettings settings;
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

enum class TMemory { ExternalRam, Eeprom };

// Whether the board's memory holds the image at its address: external RAM from 0x8000, the
// EEPROM from 0xB600.
bool boardHolds(const BoardSnapshot &board, TMemory memory, const std::vector<std::uint8_t> &image, int imageBase)
{
    const auto holds = [&](const auto &bytes, int base) {
        const std::ptrdiff_t at = imageBase - base;
        return at >= 0 && at + std::ptrdiff_t(image.size()) <= std::ptrdiff_t(bytes.size()) &&
               std::equal(image.begin(), image.end(), bytes.begin() + at);
    };
    return memory == TMemory::ExternalRam ? holds(board.extram, 0x8000) : holds(board.eeprom, 0xB600);
}

// What the window shows of a download: which controls take a click (Download, Burn, the port
// list, Stop), the gauges' texts, and the file and the port named in the progress areas.
struct TRunningWindow {
    std::vector<bool> enabled;
    QStringList gauges;
    QString file, port;
};

TRunningWindow runningWindow(const TDownloadForm &form)
{
    TRunningWindow seen;
    for (const char *name : {"DLoadBitBtn", "BurnBtn", "cboPort", "StopBtn"})
        seen.enabled.push_back(form.findChild<QWidget *>(QString::fromLatin1(name))->isEnabled());
    seen.gauges = {form.monitorGauge().text(), form.programGauge().text()};
    seen.file = form.findChild<QLabel *>(QStringLiteral("FileLabel"))->text();
    seen.port = form.findChild<QLabel *>(QStringLiteral("PortLabel"))->toolTip();
    return seen;
}

struct TActionCase {
    const char *name;
    const char *button;
    ExampleProgram program;
    TMemory memory;
    int alsoLoaded;  // bytes the file loads besides the program: hello's reset vector
};

void PrintTo(const TActionCase &c, std::ostream *os) { *os << c.name; }

class WindowAction : public WindowDownload, public testing::WithParamInterface<TActionCase> {};

// Each button puts its program where it belongs; the closing message shows once the window is
// back at its controls, and both gauges stand full.
TEST_P(WindowAction, PutsTheProgramIntoTheBoard)
{
    const TActionCase &c = GetParam();
    TBoxRecorder user(*form);
    TRunningWindow atTheEnd;
    user.whileEachBoxShows([&] { atTheEnd = runningWindow(*form); });
    EXPECT_EQ(clickAndChoose(actionButton(*form, c.button), QString::fromUtf8(c.program.s19)), 1);
    // As the closing message shows, the download still holds the window.
    EXPECT_EQ(atTheEnd.enabled, (std::vector<bool>{false, false, false, true})) << "Download, Burn, the port list, Stop";
    EXPECT_EQ(atTheEnd.gauges, (QStringList{QStringLiteral("100%"), QStringLiteral("100%")}));
    EXPECT_EQ(atTheEnd.file, QFileInfo(QString::fromUtf8(c.program.s19)).fileName());
    EXPECT_EQ(atTheEnd.port, QStringLiteral("COM 1, %1").arg(QString::fromStdString(board->devicePath())));
    EXPECT_EQ(runningWindow(*form).enabled, (std::vector<bool>{true, true, true, false})) << "after the end";

    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_TRUE(user.boxes()[0].text.startsWith(QStringLiteral("Set up the Quillon by:")));
    EXPECT_EQ(user.boxes()[0].informativeText,
              QStringLiteral("File: %1\nPort: COM 1, %2").arg(QString::fromUtf8(c.program.s19),
                                                                QString::fromStdString(board->devicePath())));
    EXPECT_EQ(user.boxes()[1].text, kDownloaded);
    EXPECT_EQ(user.boxes()[1].windowHeight, form->idleHeight());
    const auto image = fileBytes(c.program.bin);
    EXPECT_TRUE(boardHolds(board->snapshot(), c.memory, image, c.program.base));
    EXPECT_EQ(form->monitorGauge().value(), 255);
    EXPECT_EQ(form->programGauge().value(), int(image.size()) + c.alsoLoaded);
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowAction,
    testing::Values(TActionCase{"DownloadToBoard", "DLoadBitBtn", kHelloExample, TMemory::ExternalRam, 2},
                    TActionCase{"BurnToBoard", "BurnBtn", kEchoExample, TMemory::Eeprom, 0}),
    [](const testing::TestParamInfo<TActionCase> &info) { return std::string(info.param.name); });

// A whole download by keyboard alone: Alt+D, the file's path typed into the dialog, Enter, and
// Enter at the set-up question; the board's external RAM ends up holding the program.
TEST_F(WindowDownload, ByKeyboardAlone)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TBoxRecorder user(*form, TAnswer::Enter);
    // The dialog's name field completes what is typed; an Enter may first close its list.
    runAnsweringModalDialogs(
        [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->downloadRunning(); }));
            waitForDownloadEnd(*form);
        },
        [&](QDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->clear();
            QTest::keyClicks(name, QString::fromUtf8(kHelloExample.s19));
            QTest::keyClick(name, Qt::Key_Return);
        });
    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_TRUE(user.boxes()[0].text.startsWith(QStringLiteral("Set up the Quillon by:")));
    EXPECT_EQ(user.boxes()[1].text, kDownloaded);
    EXPECT_TRUE(boardHolds(board->snapshot(), TMemory::ExternalRam, fileBytes(kHelloExample.bin), kHelloExample.base));
}

// Closes the window once the transfer has sent its first bytes.
void closeDuringTheTransfer(TDownloadForm &form)
{
    auto *watch = new QTimer(&form);
    watch->setInterval(kTransferWatchInterval);
    QObject::connect(watch, &QTimer::timeout, &form, [&form, watch] {
        if (form.programGauge().value() > 0) {
            watch->stop();
            form.close();
        }
    });
    watch->start();
}

// The whole EEPROM, 512 bytes: a burn of several seconds.
constexpr int kEepromFirst = 0xB600;
constexpr int kEepromLast = 0xB7FF;

bool eepromHoldsThePattern(const BoardSnapshot &board)
{
    for (int a = kEepromFirst; a <= kEepromLast; ++a)
        if (board.eeprom[a - kEepromFirst] != PatternByte(a))
            return false;
    return true;
}

struct TCloseCase {
    const char *name;
    TAnswer answer;  // to "Stop it and quit?"
    bool stops;
};

// How many message boxes are up (the one about to show is not yet).
int messageBoxesUp()
{
    const auto windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(),
                             [](QWidget *w) { return qobject_cast<QMessageBox *>(w) && w->isVisible(); }));
}

void PrintTo(const TCloseCase &c, std::ostream *os) { *os << c.name; }

class ClosingDuringABurn : public WindowDownload, public testing::WithParamInterface<TCloseCase> {};

// Closing the window while a burn runs asks first, No being the default. Yes ends the burn
// early, shows nothing more and closes the window once the port is free again; any other
// answer lets the burn go on to its closing message, the window staying open. A question left
// open goes when the burn ends, before the closing message shows.
TEST_P(ClosingDuringABurn, AsksWhetherToStop)
{
    const TCloseCase &c = GetParam();
    const ScratchFolder folder;
    const std::string s19 = folder.write("eeprom.S19", PatternS1Records(kEepromFirst, kEepromLast));
    TBoxRecorder user(*form, {TAnswer::Yes, c.answer});
    std::vector<int> boxesAlreadyUp;
    user.whileEachBoxShows([&] { boxesAlreadyUp.push_back(messageBoxesUp()); });
    closeDuringTheTransfer(*form);
    clickAndChoose(actionButton(*form, "BurnBtn"), QString::fromStdString(s19));

    ASSERT_GE(user.boxes().size(), 2u);
    EXPECT_TRUE(user.boxes()[1].text.contains(QStringLiteral("Stop it and quit?")));
    EXPECT_EQ(user.boxes()[1].defaultButton, QStringLiteral("&No"));
    EXPECT_EQ(user.boxes()[1].windowHeight, form->transferHeight());
    EXPECT_EQ(form->isVisible(), !c.stops);
    const bool burned = eepromHoldsThePattern(board->snapshot());
    if (c.stops) {
        EXPECT_EQ(user.boxes().size(), 2u) << "a message after the stop";
        EXPECT_FALSE(burned) << "the burn went on to its end";
        TCommCode port;
        EXPECT_NO_THROW(port.Open(board->devicePath(), 9600, 8, 0, 0)) << "the port was left open";
    } else {
        ASSERT_EQ(user.boxes().size(), 3u);
        EXPECT_EQ(user.boxes()[2].text, kDownloaded);
        EXPECT_EQ(boxesAlreadyUp, (std::vector<int>{0, 0, 0})) << "the closing message stacked on the question";
        EXPECT_TRUE(burned);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingDuringABurn,
                         testing::Values(TCloseCase{"Yes", TAnswer::Yes, true}, TCloseCase{"No", TAnswer::No, false},
                                         TCloseCase{"Escape", TAnswer::Escape, false},
                                         TCloseCase{"LeftOpen", TAnswer::LeaveOpen, false}),
                         [](const testing::TestParamInfo<TCloseCase> &info) { return std::string(info.param.name); });

enum class TStopBy { Button, Escape };

struct TStopCase {
    const char *name;
    TStopBy by;
};

void PrintTo(const TStopCase &c, std::ostream *os) { *os << c.name; }

class StoppingABurn : public WindowDownload, public testing::WithParamInterface<TStopCase> {};

// Stops the burn once it has burned a few bytes, by the Stop button or by Escape.
void stopDuringTheTransfer(TDownloadForm &form, TStopBy by)
{
    auto *watch = new QTimer(&form);
    watch->setInterval(kTransferWatchInterval);
    QObject::connect(watch, &QTimer::timeout, &form, [&form, watch, by] {
        if (form.programGauge().value() > 0) {
            watch->stop();
            if (by == TStopBy::Button) {
                form.findChild<QPushButton *>(QStringLiteral("StopBtn"))->click();
            } else {
                // The window, no dialog, has the keyboard now, as it has for the user who looks at it.
                form.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                QTest::keyClick(&form, Qt::Key_Escape);
            }
        }
    });
    watch->start();
}

// The burn stops at once and says where under "Download stopped.": the EEPROM holds the pattern
// up to the last byte it names and not to the end; the window stays, back at its controls, and
// the port is free.
TEST_P(StoppingABurn, SaysWhereItStoppedAndTheWindowStays)
{
    const ScratchFolder folder;
    const std::string s19 = folder.write("eeprom.S19", PatternS1Records(kEepromFirst, kEepromLast));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto &stop = *form->findChild<QPushButton *>(QStringLiteral("StopBtn"));
    EXPECT_FALSE(stop.isEnabled()) << "Stop with no download";
    TBoxRecorder user(*form);
    stopDuringTheTransfer(*form, GetParam().by);
    clickAndChoose(actionButton(*form, "BurnBtn"), QString::fromStdString(s19));

    ASSERT_EQ(user.boxes().size(), 2u);
    const TShownBox &stopped = user.boxes()[1];
    EXPECT_EQ(stopped.text, QStringLiteral("Download stopped."));
    std::smatch last;
    const std::string cause = stopped.informativeText.toStdString();
    ASSERT_TRUE(std::regex_search(cause, last, std::regex("the last echoed right at 0x([0-9A-F]{4})"))) << cause;
    const int address = std::stoi(last[1], nullptr, 16);
    EXPECT_LT(address, kEepromLast) << "the burn went on to its end";
    const BoardSnapshot board = this->board->snapshot();
    for (int a = kEepromFirst; a <= address; ++a)
        ASSERT_EQ(board.eeprom[a - kEepromFirst], PatternByte(a)) << std::hex << a;
    EXPECT_FALSE(eepromHoldsThePattern(board));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
    EXPECT_FALSE(stop.isEnabled());
    TCommCode port;
    EXPECT_NO_THROW(port.Open(this->board->devicePath(), 9600, 8, 0, 0)) << "the port was left open";
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppingABurn,
                         testing::Values(TStopCase{"StopButton", TStopBy::Button}, TStopCase{"Escape", TStopBy::Escape}),
                         [](const testing::TestParamInfo<TStopCase> &info) { return std::string(info.param.name); });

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
    TBoxRecorder user(*form);
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));

    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_EQ(user.boxes()[1].text, QStringLiteral("Error at Address 0x10000")) << "one past hello's last block, its reset vector";
    EXPECT_EQ(user.boxes()[1].windowHeight, form->transferHeight());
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
    // The lost byte is counted in the plain protocol's bytes.
    bool fastLane() const override { return false; }
};

// After a failure the host is left sound: the image holds the file, the settings file is as
// it was, the window is back at its controls with its buttons live, and once the board is
// reset the next download (the dialog offering the same file again) works.
TEST_F(WindowDownloadWithLostByte, FailureLeavesTheHostReadyForTheNextDownload)
{
    const std::string settingsBefore = settings.read();
    auto &download = actionButton(*form, "DLoadBitBtn");
    {
        TBoxRecorder user(*form);
        clickAndChoose(download, QString::fromUtf8(kHelloExample.s19));
        ASSERT_EQ(user.boxes().size(), 2u);
        EXPECT_EQ(user.boxes()[1].text, QStringLiteral("Error at Address 0x10000"));
        EXPECT_EQ(user.boxes()[1].windowHeight, form->transferHeight());
    }
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
    EXPECT_TRUE(download.isEnabled() && actionButton(*form, "BurnBtn").isEnabled());
    const auto image = fileBytes(kHelloExample.bin);
    EXPECT_EQ(form->mem().UsedCount(), int(image.size()) + 2) << "the program and its reset vector";
    EXPECT_TRUE(std::equal(image.begin(), image.end(), form->mem().Data + kHelloExample.base));
    EXPECT_EQ(settings.read(), settingsBefore);

    board->reset();
    TBoxRecorder user(*form);
    clickAndChoose(download, QString());  // the dialog still holds the last file
    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_EQ(user.boxes()[1].text, kDownloaded);
    EXPECT_TRUE(boardHolds(board->snapshot(), TMemory::ExternalRam, image, kHelloExample.base));
}

BoardSnapshot WindowDownload::burnEcho()
{
    TBoxRecorder user(*form);
    clickAndChoose(actionButton(*form, "BurnBtn"), QString::fromUtf8(kEchoExample.s19));
    EXPECT_EQ(user.boxes().size(), 2u);
    EXPECT_TRUE(user.boxes().size() == 2 && user.boxes()[1].text == kDownloaded);
    const BoardSnapshot after = board->snapshot();
    EXPECT_TRUE(boardHolds(after, TMemory::Eeprom, fileBytes(kEchoExample.bin), kEchoExample.base));
    return after;
}

class WindowPlainDownload : public WindowDownload {
protected:
    bool fastLane() const override { return false; }
};

// The burn of the echo program: by the fast lane, one programming pulse for each of its bytes
// that is not 0xFF (onto erased cells), the free area zero again and PPROG's rules kept; with
// FastLane=0 the monitor's erase and programming for every byte.
TEST_F(WindowDownload, BurnsByTheFastLane)
{
    const auto image = fileBytes(kEchoExample.bin);
    const BoardSnapshot after = burnEcho();
    EXPECT_EQ(after.eepromPulses, std::uint64_t(std::count_if(image.begin(), image.end(), [](auto b) { return b != 0xFF; })));
    EXPECT_EQ(after.pprogRuleBreaks, 0u);
    EXPECT_TRUE(std::all_of(after.ram.begin() + MonitorFreeFirst, after.ram.begin() + MonitorFreeLast + 1,
                            [](std::uint8_t b) { return b == 0; }));
}

TEST_F(WindowPlainDownload, BurnsThePlainWayWhenTheSettingsSaySo)
{
    EXPECT_EQ(burnEcho().eepromPulses, 2 * fileBytes(kEchoExample.bin).size())
        << "an erase and a programming for every byte";
}

// An image that cannot land as meant (the RAM example burned: it lies outside the EEPROM) gets
// one more question before the set-up question, which names the problem and offers No first.
// No ends the command with the port untouched; Yes goes on to the set-up question and sends it.
TEST_F(WindowDownload, ImageWithProblemsAsksFirstAndNoSendsNothing)
{
    auto &burn = actionButton(*form, "BurnBtn");
    {
        TBoxRecorder user(*form, {TAnswer::No});
        clickAndChoose(burn, QString::fromUtf8(kHelloExample.s19));
        ASSERT_EQ(user.boxes().size(), 1u) << "a box after the user declined";
        const TShownBox &question = user.boxes()[0];
        const std::size_t program = fileBytes(kHelloExample.bin).size();
        const QString outside = QString::asprintf("0x%04X-0x%04X (%zu bytes): outside the EEPROM", kHelloExample.base,
                                                  unsigned(kHelloExample.base + program - 1), program);
        EXPECT_TRUE(question.text.contains(outside)) << question.text.toStdString();
        EXPECT_TRUE(question.text.endsWith(QStringLiteral("Send it anyway?")));
        EXPECT_EQ(question.defaultButton, QStringLiteral("&No"));
        EXPECT_EQ(question.icon, QMessageBox::Warning);
        EXPECT_EQ(question.windowHeight, form->idleHeight());
    }
    EXPECT_EQ(board->snapshot().mode, "bootstrap") << "the board heard from the host";
    EXPECT_EQ(form->clientHeight(), form->idleHeight());

    TBoxRecorder user(*form, {TAnswer::Yes, TAnswer::Yes});
    clickAndChoose(burn, QString());
    ASSERT_EQ(user.boxes().size(), 3u);
    EXPECT_TRUE(user.boxes()[0].text.endsWith(QStringLiteral("Send it anyway?")));
    EXPECT_TRUE(user.boxes()[1].text.startsWith(QStringLiteral("Set up the Quillon by:")));
    EXPECT_EQ(user.boxes()[2].text, kDownloaded);
    EXPECT_TRUE(boardHolds(board->snapshot(), TMemory::ExternalRam, fileBytes(kHelloExample.bin), kHelloExample.base));
}

// A damaged data record is a problem of the file as a landing problem is: named with its line
// and the reader's reason in the same question, before the set-up question, No first, the board
// untouched.
TEST_F(WindowDownload, DamagedRecordAsksFirstAndNoSendsNothing)
{
    const ScratchFolder folder;
    const std::string s19 = folder.write("damaged.S19", PatternS1Records(0x8000, 0x8003) + "S1058004CCDD00\n");
    TBoxRecorder user(*form, {TAnswer::No});
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromStdString(s19));
    ASSERT_EQ(user.boxes().size(), 1u) << "a box after the user declined";
    const TShownBox &question = user.boxes()[0];
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("The file has problems:"))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("\n- line 2: Line ignored. Invalid checksum.")))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Send it anyway?")));
    EXPECT_EQ(question.defaultButton, QStringLiteral("&No"));
    EXPECT_EQ(board->snapshot().mode, "bootstrap") << "the board heard from the host";
}

// A CONFIG value one digit away from 0D that turns on security and the watchdog is asked about
// as the download starts, before the set-up question; No, the default, ends it untouched.
TEST_F(WindowDownload, ConfigThatTurnsOnSecurityAsksFirstAndNoSendsNothing)
{
    form->findChild<QLineEdit *>(QStringLiteral("ConfigValEdit"))->setText(QStringLiteral("13"));
    TBoxRecorder user(*form, {TAnswer::No});
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));
    ASSERT_EQ(user.boxes().size(), 1u) << "a message after the user declined";
    const TShownBox &question = user.boxes()[0];
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("CONFIG 13 clears NOSEC and NOCOP"))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("\n- NOSEC=0: security on: "))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("\n- NOCOP=0: COP watchdog on: "))) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Program CONFIG 13 all the same?")));
    EXPECT_EQ(question.defaultButton, QStringLiteral("&No"));
    EXPECT_EQ(board->snapshot().mode, "bootstrap") << "the board heard from the host";
    EXPECT_EQ(form->clientHeight(), form->idleHeight());
}

// A board that runs the program once the download closes the port, as after a reset without
// STOP, and goes back into bootstrap mode for the next download.
class WindowTerminal : public WindowDownload {
protected:
    RunnerOptions runnerOptions() const override
    {
        RunnerOptions options;
        options.autoRun = true;
        return options;
    }
};

// Generous: the board runs in real time, on a machine that may be busy.
constexpr auto kGreetingDeadline = 15s;
const QString kGreeting = QStringLiteral("Hello from the Quillon board!");

// The greeting shows in the terminal after `from` characters of what it has shown.
bool greetsAfter(const TBoardTerminal &terminal, qsizetype from)
{
    return QTest::qWaitFor([&] { return terminal.shownText().indexOf(kGreeting, from) >= 0; },
                           int(std::chrono::milliseconds(kGreetingDeadline).count()));
}

// A successful download offers the terminal; taken, it shows what the program sends. The next
// download (a file dropped on the button, the terminal open) borrows the port and succeeds, and
// the terminal shows the program again after it, offering nothing now that it is open.
TEST_F(WindowTerminal, ShowsWhatTheProgramSendsAfterEachDownload)
{
    // CONFIG with the ROM off, so that the board starts at the reset vector in the RAM.
    form->findChild<QLineEdit *>(QStringLiteral("ConfigValEdit"))->setText(QStringLiteral("0C"));
    auto &download = actionButton(*form, "DLoadBitBtn");
    {
        TBoxRecorder user(*form);
        clickAndChoose(download, QString::fromUtf8(kHelloExample.s19));
        ASSERT_EQ(user.boxes().size(), 2u);
        ASSERT_EQ(user.boxes()[1].text, kDownloaded);
    }
    TTerminalOffer &offer = form->terminalOffer();
    ASSERT_TRUE(offer.isVisible()) << "no offer";
    EXPECT_FALSE(offer.geometry().intersects(form->frameGeometry())) << "the offer covers the window";
    QTest::mouseClick(&offer, Qt::LeftButton);
    const TBoardTerminal *terminal = form->boardTerminal();
    ASSERT_TRUE(terminal && terminal->isVisible());
    const QRect grown = form->frameGeometry().adjusted(0, 0, 0, form->transferHeight() - form->clientHeight());
    EXPECT_FALSE(terminal->frameGeometry().intersects(grown)) << "the terminal covers the window's progress areas";
    EXPECT_FALSE(offer.isVisible());
    EXPECT_TRUE(greetsAfter(*terminal, 0)) << terminal->shownText().toStdString();

    QMimeData hello;
    hello.setUrls({QUrl::fromLocalFile(QString::fromUtf8(kHelloExample.s19))});
    TBoxRecorder user(*form);
    ASSERT_EQ(dropOn(*form, centreOf(*form, "DLoadBitBtn"), hello), Qt::CopyAction);
    waitForDownloadEnd(*form);
    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_EQ(user.boxes()[1].text, kDownloaded) << "the terminal kept the port";
    EXPECT_FALSE(offer.isVisible());
    EXPECT_TRUE(greetsAfter(*terminal, terminal->shownText().size())) << "the terminal did not take the port back";
}

struct AnswerCase {
    const char *name;
    TAnswer answer;
    const char *outcome;
};

void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }

class SetupQuestion : public WindowDownload, public testing::WithParamInterface<AnswerCase> {};

// With no port selected, a command that goes on past the question stops at once at the port.
TEST_P(SetupQuestion, OnlyAnExplicitNoStopsTheCommand)
{
    form->findChild<QComboBox *>(QStringLiteral("cboPort"))->setCurrentIndex(-1);
    TBoxRecorder user(*form, GetParam().answer);
    clickAndChoose(actionButton(*form, "DLoadBitBtn"), QString::fromUtf8(kHelloExample.s19));
    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_EQ(user.boxes()[1].text, QString::fromLatin1(GetParam().outcome));
}

INSTANTIATE_TEST_SUITE_P(Answers, SetupQuestion,
                         testing::Values(AnswerCase{"Yes", TAnswer::Yes, "Cannot Open Port"},
                                         AnswerCase{"No", TAnswer::No, "Prepare the Quillon and try again"},
                                         AnswerCase{"Escape", TAnswer::Escape, "Prepare the Quillon and try again"},
                                         AnswerCase{"CloseFromTitleBar", TAnswer::CloseFromTitleBar, "Cannot Open Port"}),
                         [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

enum class TFailureSetUp { BoardSilent, PortDeviceMissing, NoPortSelected, FileGone, FileWithoutS1Lines };

struct TFailureBoxCase {
    const char *name;
    TFailureSetUp setUp;
    const char *text;         // the box's text, as the message has always read
    const char *informative;  // a regular expression for the lines under it
};

void PrintTo(const TFailureBoxCase &c, std::ostream *os) { *os << c.name; }

class FailureBox : public WindowDownload, public testing::WithParamInterface<TFailureBoxCase> {
protected:
    BoardOptions boardOptions() const override
    {
        BoardOptions options = WindowDownload::boardOptions();
        options.faults.silent = GetParam().setUp == TFailureSetUp::BoardSilent;
        return options;
    }
};

const char *const kMissingDevice = "/dev/quillon-test-no-such-port";

// Each failure's box keeps its message as its text and says why under it, as the command line
// does under the same message; a file that cannot go is told before the set-up question.
TEST_P(FailureBox, SaysWhyUnderTheMessage)
{
    const TFailureBoxCase &c = GetParam();
    const ScratchFolder folder;
    std::string file = kHelloExample.s19;
    switch (c.setUp) {
    case TFailureSetUp::PortDeviceMissing:
        settings.write(std::string("[Ports]\nCOM1=") + kMissingDevice + "\n[Settings]\nPort=1\n");
        break;
    case TFailureSetUp::NoPortSelected:
        form->findChild<QComboBox *>(QStringLiteral("cboPort"))->setCurrentIndex(-1);
        break;
    case TFailureSetUp::FileGone: file = folder.file("gone.s19"); break;
    case TFailureSetUp::FileWithoutS1Lines: file = folder.write("empty.s19", "S00600004844521B\nS9030000FC\n"); break;
    case TFailureSetUp::BoardSilent: break;
    }
    const bool fileFails = c.setUp == TFailureSetUp::FileGone || c.setUp == TFailureSetUp::FileWithoutS1Lines;
    TBoxRecorder user(*form);
    form->FileDropped(false, QString::fromStdString(file));
    waitForDownloadEnd(*form);

    ASSERT_EQ(user.boxes().size(), fileFails ? 1u : 2u) << "the set-up question comes only for a file that can go";
    const TShownBox &box = user.boxes().back();
    EXPECT_EQ(box.text, QString::fromUtf8(c.text).replace(QStringLiteral("%f"), QString::fromStdString(file)));
    EXPECT_TRUE(std::regex_search(box.informativeText.toStdString(), std::regex(c.informative)))
        << box.informativeText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureBox,
    testing::Values(
        TFailureBoxCase{"BoardSilent", TFailureSetUp::BoardSilent,
                        "No communication recieved from Quillon\nWrong port or board mode?",
                        "^bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, nothing within 200 ms$"},
        TFailureBoxCase{"PortDeviceMissing", TFailureSetUp::PortDeviceMissing, "Cannot Open Port",
                        "\nCOM1  /dev/quillon-test-no-such-port  \\(\\[Ports\\] entry\\)\n +missing: no such device"},
        TFailureBoxCase{"NoPortSelected", TFailureSetUp::NoPortSelected, "Cannot Open Port",
                        "^No COM port is selected: choose one in the port list\\.$"},
        TFailureBoxCase{"FileGone", TFailureSetUp::FileGone, "Cannot Open File: %f", "^No such file or directory$"},
        TFailureBoxCase{"FileWithoutS1Lines", TFailureSetUp::FileWithoutS1Lines, "File has no S1 lines!", "^$"}),
    [](const testing::TestParamInfo<TFailureBoxCase> &info) { return std::string(info.param.name); });

}  // namespace
