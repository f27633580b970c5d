// How soon the window answers the two steps a user waits on, against the virtual board in real
// time with the real monitor:
//   question = from "Open" in the file dialog to the set-up question, for a 16 KiB file that the
//              window reads and checks first (goal < 100 ms)
//   stop     = from a click on Stop, once a burn of the whole EEPROM is under way, to
//              "Download stopped." with the window back at its controls and the port closed
//              (goal < 300 ms)
//   QT_QPA_PLATFORM=offscreen build/bench/window_question_and_stop_bench
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "ui/BootLd_.h"
#include "ui/QuillonApplication.h"
#include "ui/tests/UiTestSupport.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQuestionRuns = 20;
constexpr int kStopRuns = 5;
// External RAM above the EEPROM's window: 16 KiB with no problem to ask about.
constexpr int kFileFirst = 0xC000, kFileLast = 0xFFFF;
constexpr int kEepromFirst = 0xB600, kEepromLast = 0xB7FF;
constexpr std::uint8_t kBoardConfig = 0x0F;
constexpr std::chrono::milliseconds kWatchInterval{1};

double inMs(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char *what, std::vector<double> ms, const char *goal)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%s, %zu runs: median %.1f ms, slowest %.1f ms (goal: %s)\n", what, ms.size(), ms[ms.size() / 2],
                ms.back(), goal);
}

// Clicks the button and answers the file dialog with `file`, noting when "Open" was pressed;
// returns once the command has ended.
void run(TDownloadForm &form, const char *button, const QString &file, std::optional<Clock::time_point> *opened)
{
    auto *pressed = form.findChild<QPushButton *>(QString::fromLatin1(button));
    runAnsweringModalDialogs(
        [&] {
            pressed->click();
            waitForDownloadEnd(form);
        },
        [&](QDialog &dialog) {
            if (opened)
                *opened = Clock::now();
            chooseFile(dialog, file);
        });
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    TScratchSettings settings;
    BoardOptions options;
    options.config = kBoardConfig;
    VirtualBoardRunner board(options);
    board.start();
    settings.write("[Ports]\nCOM1=" + board.devicePath() + "\n[Settings]\nPort=1\nConfigReg=15\n");
    const ScratchFolder folder;
    const QString program = QString::fromStdString(folder.write("16k.s19", PatternS1Records(kFileFirst, kFileLast)));
    const QString eeprom = QString::fromStdString(folder.write("eeprom.s19", PatternS1Records(kEepromFirst, kEepromLast)));

    TDownloadForm form;
    form.show();

    std::vector<double> question;
    for (int i = 0; i < kQuestionRuns; ++i) {
        TBoxRecorder user(form, TAnswer::No);  // the command ends at the question
        std::optional<Clock::time_point> opened, asked;
        user.whileEachBoxShows([&] {
            if (!asked)
                asked = Clock::now();
        });
        run(form, "DLoadBitBtn", program, &opened);
        if (!opened || !asked || !user.boxes()[0].text.startsWith(QStringLiteral("Set up the Quillon by:"))) {
            std::printf("no set-up question after the file dialog\n");
            return 1;
        }
        question.push_back(inMs(*asked - *opened));
    }
    report("\"Open\" to the set-up question, 16 KiB file", question, "median < 100 ms");

    std::vector<double> stop;
    auto *stopButton = form.findChild<QPushButton *>(QStringLiteral("StopBtn"));
    for (int i = 0; i < kStopRuns; ++i) {
        board.reset();
        form.programGauge().reset();  // it shows the last burn's progress till the next transfer starts
        TBoxRecorder user(form);
        std::optional<Clock::time_point> clicked, stopped;
        user.whileEachBoxShows([&] {
            if (clicked && !stopped)
                stopped = Clock::now();
        });
        QTimer watch;
        watch.setInterval(kWatchInterval);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (form.programGauge().value() > 0) {
                watch.stop();
                clicked = Clock::now();
                stopButton->click();
            }
        });
        watch.start();
        run(form, "BurnBtn", eeprom, nullptr);
        if (!stopped || user.boxes().empty() || user.boxes().back().text != QStringLiteral("Download stopped.")) {
            std::printf("the burn did not stop\n");
            return 1;
        }
        stop.push_back(inMs(*stopped - *clicked));
    }
    report("Stop to \"Download stopped.\", the window ready", stop, "median < 300 ms");
    return 0;
}
