// The board's terminal, opened from the main window, on a pseudo-terminal whose far end the test
// plays: what comes in is shown as the command line's terminal shows it, a typed line goes out
// with a carriage return, the port follows the window's port list, one that will not open or
// fails is tried again, each download borrows the port and gives it back, and a closed
// terminal lets it go and ends its thread.
#include "link/CommCode.h"
#include "tests/support/PseudoTerminalPair.h"
#include "tests/support/ScratchFolder.h"
#include "ui/BoardTerminal.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// Generous: a loaded machine, a sanitizer build.
constexpr auto kPatience = 10s;

// Runs the event loop until `condition` holds; false when it still does not after kPatience.
bool eventually(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, int(std::chrono::milliseconds(kPatience).count()));
}

bool portIsFree(const std::string &device)
{
    TCommCode port;
    try {
        port.Open(device, 9600, 8, 0, 0);
        return true;
    } catch (const ECom &) {
        return false;
    }
}

// The threads of the test's process, as Linux lists them.
std::ptrdiff_t threadCount()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

std::vector<std::uint8_t> bytes(const std::string &text)
{
    return {text.begin(), text.end()};
}

class BoardTerminalTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings.write("[Ports]\nCOM1=" + line.path() + "\nCOM3=" + missing + "\n[Settings]\nPort=1\n");
        window = std::make_unique<TDownloadForm>();
        threadsBefore = threadCount();
        window->showTerminalAction().trigger();
        terminal = window->boardTerminal();
        ASSERT_TRUE(terminal && terminal->isVisible());
    }

    // Waits for the terminal's status line to read so; true when it does.
    bool statusBecomes(const QString &wanted)
    {
        return eventually([&] { return terminal->statusText() == wanted; });
    }
    bool shows(const QString &wanted)
    {
        return eventually([&] { return terminal->shownText().contains(wanted); });
    }
    static QString openOn(int port, const std::string &device)
    {
        return QStringLiteral("COM%1 (%2) at 9600 baud").arg(port).arg(QString::fromStdString(device));
    }

    PseudoTerminalPair line;
    ScratchFolder folder;
    std::string missing = folder.file("adapter.tty");
    TScratchSettings settings;
    std::unique_ptr<TDownloadForm> window;
    TBoardTerminal *terminal = nullptr;
    std::ptrdiff_t threadsBefore = 0;  // before the terminal opened
};

TEST_F(BoardTerminalTest, ShowsWhatComesInSendsTypedLinesAndLetsThePortGoWhenClosed)
{
    ASSERT_TRUE(statusBecomes(openOn(1, line.path())));
    EXPECT_FALSE(portIsFree(line.path()));

    line.master().send(bytes(std::string("Hello\r\nA\x01\xFF\tz", 12)));
    EXPECT_TRUE(shows(QStringLiteral("Hello\nA<01><FF>\tz"))) << terminal->shownText().toStdString();

    auto &typed = *terminal->findChild<QLineEdit *>(QStringLiteral("LineToSend"));
    QTest::keyClicks(&typed, QStringLiteral("go 1"));
    QTest::keyClick(&typed, Qt::Key_Return);
    EXPECT_EQ(line.master().receive(5), bytes("go 1\r"));
    EXPECT_TRUE(typed.text().isEmpty());

    // Closed, it lets the port go and its thread ends; opened again, it takes the port again.
    const auto closeAndExpectAllLetGo = [&] {
        terminal->close();
        EXPECT_TRUE(statusBecomes(QStringLiteral("The port is closed.")));
        EXPECT_TRUE(portIsFree(line.path()));
        EXPECT_TRUE(eventually([&] { return threadCount() == threadsBefore; })) << threadCount() << " threads";
    };
    closeAndExpectAllLetGo();
    window->showTerminalAction().trigger();
    ASSERT_TRUE(statusBecomes(openOn(1, line.path())));
    line.master().send(bytes("again\n"));
    EXPECT_TRUE(shows(QStringLiteral("again\n")));
    closeAndExpectAllLetGo();
}

// COM 3 names a device that is not there yet: the status says why, each second the terminal
// tries again, and COM 1 is let go meanwhile. A port that fails under the terminal (the adapter
// pulled out) is reported and tried again too.
TEST_F(BoardTerminalTest, FollowsThePortListAndTriesAgainWhereAPortWillNotOpenOrFails)
{
    ASSERT_TRUE(statusBecomes(openOn(1, line.path())));
    auto &ports = *window->findChild<QComboBox *>(QStringLiteral("cboPort"));
    ports.setCurrentIndex(2);
    const QString cannotOpen =
        QStringLiteral("Cannot Open Port: opening COM3 (%1) at 9600 baud: ").arg(QString::fromStdString(missing));
    EXPECT_TRUE(eventually([&] {
        return terminal->statusText().startsWith(cannotOpen) &&
               terminal->statusText().endsWith(QStringLiteral(". Trying again every second."));
    })) << terminal->statusText().toStdString();
    EXPECT_TRUE(portIsFree(line.path()));

    std::filesystem::create_symlink(line.path(), missing);  // the adapter is plugged in
    EXPECT_TRUE(statusBecomes(openOn(3, missing)));
    line.master().send(bytes("on three\n"));
    EXPECT_TRUE(shows(QStringLiteral("on three\n")));

    line.master().close();
    line.closeSlave();
    const QString failed = QStringLiteral("The port failed: Com Read Error");
    EXPECT_TRUE(eventually([&] { return terminal->statusText().startsWith(failed); })) << terminal->statusText().toStdString();
}

// A download (here of a dropped file, to a board that does not answer) takes the port once the
// set-up question is answered, before it sends: the terminal says so and holds nothing then,
// and takes the port back once the download has ended. Marker lines of their own tell when the
// port went and came back, a line the board left unfinished before them ended first.
TEST_F(BoardTerminalTest, LendsThePortToADownloadAndTakesItBack)
{
    ASSERT_TRUE(statusBecomes(openOn(1, line.path())));
    line.master().send(bytes("Hello from the Quillon b"));
    ASSERT_TRUE(shows(QStringLiteral("Hello from the Quillon b")));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.write("ram.s19", "S1058000AABB15\nS9030000FC\n")))});
    TBoxRecorder user(*window);
    std::vector<QString> statuses;
    std::vector<std::uint8_t> sent;
    user.whileEachBoxShows([&] {
        statuses.push_back(terminal->statusText());
        if (statuses.size() == 2)  // the failure: what the download sent is still on the line
            sent = line.master().receive(1);
    });
    ASSERT_TRUE(dropOn(*window, centreOf(*window, "DLoadBitBtn"), data));
    waitForDownloadEnd(*window);

    ASSERT_EQ(user.boxes().size(), 2u);
    EXPECT_TRUE(user.boxes()[1].text.startsWith(QStringLiteral("No communication recieved from Quillon")));
    EXPECT_EQ(statuses[0], openOn(1, line.path())) << "the set-up question took the port";
    EXPECT_EQ(statuses[1], QStringLiteral("A download has the port; it comes back here when the download ends."));
    EXPECT_EQ(sent, std::vector<std::uint8_t>{0xFF}) << "the download never had the port";
    EXPECT_TRUE(statusBecomes(openOn(1, line.path())));
    line.master().send(bytes("back\n"));
    EXPECT_TRUE(shows(QStringLiteral("back\n")));
    EXPECT_EQ(terminal->shownText(), QStringLiteral("Hello from the Quillon b\n--- the port went to a download ---\n"
                                                    "--- the port is back ---\nback\n"));
}

TEST_F(BoardTerminalTest, ShowsItsTextInAFixedPitchFont)
{
    const auto *output = terminal->findChild<QWidget *>(QStringLiteral("Output"));
    ASSERT_TRUE(output);
    EXPECT_TRUE(QFontInfo(output->font()).fixedPitch()) << QFontInfo(output->font()).family().toStdString();
}

}  // namespace
