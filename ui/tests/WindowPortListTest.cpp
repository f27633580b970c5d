// The port list's items tell which device each COM port stands for, taken afresh each time the
// list drops down, so a device that appears after the start is seen; the ports above COM 4 are
// in the list while they are there, or while selected. The settings file names every port
// here, so nothing depends on this machine's own serial ports (the found ports and their
// details are tested on device trees in link/tests/linux/).
#include "tests/support/ScratchFolder.h"
#include "link/PortDiagnosis.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QComboBox>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

QStringList itemTexts(const QComboBox &ports)
{
    QStringList texts;
    for (int item = 0; item < ports.count(); ++item)
        texts << ports.itemText(item);
    return texts;
}

QStringList itemTips(QComboBox &ports)
{
    ports.showPopup();
    QStringList tips;
    for (int item = 0; item < ports.count(); ++item)
        tips << ports.itemData(item, Qt::ToolTipRole).toString();
    ports.hidePopup();
    return tips;
}

TEST(WindowPortListTest, EachItemTellsItsDeviceAsItIsWhenTheListDropsDown)
{
    TScratchSettings settings;
    const ScratchFolder devices;
    std::string map = "[Ports]\n";
    QStringList paths;
    for (int port = 1; port <= 9; ++port) {  // COM 5 to COM 9 not there, so not in the list
        paths << QString::fromStdString(devices.file("tty" + std::to_string(port)));
        map += "COM" + std::to_string(port) + "=" + paths.back().toStdString() + "\n";
    }
    paths = paths.mid(0, 4);
    settings.write(map);
    TDownloadForm window;
    window.show();
    auto &ports = *window.findChild<QComboBox *>(QStringLiteral("cboPort"));

    QStringList nothing;
    for (const QString &path : paths)
        nothing << path + QStringLiteral(": nothing there");
    EXPECT_EQ(itemTips(ports), nothing);

    devices.write("tty3", "");  // plugged in meanwhile
    std::string changed = map;  // and the user pointed COM2 elsewhere
    changed.replace(changed.find(paths[1].toStdString()), paths[1].size(), "/dev/null");
    settings.write(changed);
    QStringList now = nothing;
    now[1] = QStringLiteral("/dev/null");
    now[2] = paths[2];
    EXPECT_EQ(itemTips(ports), now);
    EXPECT_EQ(ports.toolTip(), QStringLiteral("Selected COM Port"));
}

// COM1 to COM9 each name a device in the settings file; those of COM 6 and COM 8 are there.
class WindowPortsAboveFourTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int port = 1; port <= 9; ++port) {
            if (port == 6 || port == 8)
                devices_.write("tty" + std::to_string(port), "");
            map_ += "COM" + std::to_string(port) + "=" + devices_.file("tty" + std::to_string(port)) + "\n";
        }
    }
    void start(const std::string &settings) { settings_.write(settings + "[Ports]\n" + map_); }

    TScratchSettings settings_;
    const ScratchFolder devices_;
    std::string map_;
};

struct TStartWith {
    const char *label;
    const char *settings;  // before the [Ports] section
    QStringList items;
    int selected;
};

// A first start finds nothing at COM1 and takes the first port that is there; a port saved
// before stays selected, there or not: the user chose it.
TEST_F(WindowPortsAboveFourTest, ListHoldsThePortsThereAndTheSelectedOne)
{
    const QStringList fixed{QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"),
                            QStringLiteral("COM 4")};
    const TStartWith starts[] = {
        {"first start", "", fixed + QStringList{QStringLiteral("COM 6"), QStringLiteral("COM 8")}, 6},
        {"saved port absent", "[Settings]\nPort=7\n",
         fixed + QStringList{QStringLiteral("COM 6"), QStringLiteral("COM 7"), QStringLiteral("COM 8")}, 7},
        {"saved port among the four", "[Settings]\nPort=2\n",
         fixed + QStringList{QStringLiteral("COM 6"), QStringLiteral("COM 8")}, 2},
    };
    for (const TStartWith &with : starts) {
        SCOPED_TRACE(with.label);
        start(with.settings);
        auto window = std::make_unique<TDownloadForm>();
        const auto &ports = *window->findChild<QComboBox *>(QStringLiteral("cboPort"));
        EXPECT_EQ(itemTexts(ports), with.items);
        EXPECT_EQ(window->portNumber(), with.selected);
        window.reset();
        EXPECT_NE(settings_.read().find("Port=" + std::to_string(with.selected) + "\n"), std::string::npos);
    }
}

// A port that comes is added when the list drops down; an absent one goes once the user has
// picked another.
TEST_F(WindowPortsAboveFourTest, ListIsTakenAfreshWhenItDropsDown)
{
    start("[Settings]\nPort=7\n");
    TDownloadForm window;
    window.show();
    auto &ports = *window.findChild<QComboBox *>(QStringLiteral("cboPort"));
    devices_.write("tty9", "");  // plugged in meanwhile
    const QStringList tips = itemTips(ports);
    EXPECT_EQ(itemTexts(ports).mid(4), (QStringList{QStringLiteral("COM 6"), QStringLiteral("COM 7"),
                                                   QStringLiteral("COM 8"), QStringLiteral("COM 9")}));
    EXPECT_EQ(tips.mid(4), (QStringList{QString::fromStdString(devices_.file("tty6")),
                                       QString::fromStdString(devices_.file("tty7") + ": nothing there"),
                                       QString::fromStdString(devices_.file("tty8")),
                                       QString::fromStdString(devices_.file("tty9"))}));
    EXPECT_EQ(window.portNumber(), 7);

    ports.setCurrentIndex(ports.findText(QStringLiteral("COM 8")));
    itemTips(ports);
    EXPECT_EQ(itemTexts(ports).mid(4), (QStringList{QStringLiteral("COM 6"), QStringLiteral("COM 8"),
                                                   QStringLiteral("COM 9")}));
    EXPECT_EQ(window.portNumber(), 8);
}

// The kernel's serial console of this machine, where one of the usual devices is it.
std::optional<std::string> consoleDevice()
{
    for (const char *device : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyAMA0", "/dev/hvc0", "/dev/ttyUSB0"})
        if (IsSystemConsole(device))
            return device;
    return std::nullopt;
}

// COM1 is the kernel's console and COM2 a device that is there: a first start takes COM 2, and
// COM 1's tooltip says whose port it is.
TEST(WindowPortListTest, TheConsolesPortSaysSoAndIsNoFirstStartsChoice)
{
    const auto console = consoleDevice();
    if (!console)
        GTEST_SKIP() << "no serial console on this machine";
    TScratchSettings settings;
    const ScratchFolder devices;
    const std::string other = devices.write("tty2", "");
    settings.write("[Ports]\nCOM1=" + *console + "\nCOM2=" + other + "\nCOM3=" + devices.file("tty3") +
                   "\nCOM4=" + devices.file("tty4") + "\n");
    TDownloadForm window;
    window.show();
    EXPECT_EQ(window.portNumber(), 2);
    auto &ports = *window.findChild<QComboBox *>(QStringLiteral("cboPort"));
    EXPECT_TRUE(itemTips(ports)[0].endsWith(
        QStringLiteral(" (used by the system console: the kernel writes its messages there)")))
        << itemTips(ports)[0].toStdString();
    EXPECT_FALSE(itemTips(ports)[1].contains(QStringLiteral("console")));
}

}  // namespace
