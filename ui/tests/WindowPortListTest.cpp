// The port list's items tell which device each COM port stands for, taken afresh each time the
// list drops down, so a device that appears after the start is seen. The settings file names
// every port here, so nothing depends on this machine's own serial ports (the found ports and
// their details are tested on device trees in link/tests/linux/).
#include "tests/support/ScratchFolder.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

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
    for (int port = 1; port <= 4; ++port) {
        paths << QString::fromStdString(devices.file("tty" + std::to_string(port)));
        map += "COM" + std::to_string(port) + "=" + paths.back().toStdString() + "\n";
    }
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

}  // namespace
