// Files dropped on the window: one S19 file on an action button runs that command with it, no
// file dialog shown and everything after it as after the dialog; every other drop, and any drop
// while a command runs, is refused as it enters and changes nothing.
#include "image/Mem64k.h"
#include "tests/support/ScratchFolder.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Two bytes for the external RAM at 0x8000: a download takes them, a burn asks first.
const std::string kRamS19 = "S1058000AABB15\nS9030000FC\n";
const QString kSetUp = QStringLiteral("Set up the Quillon by:");
const QString kDownloadEnd = QStringLiteral("Cannot Open Port");  // no port is selected
// Asked about bytes outside the EEPROM first (Yes), then No at the set-up question.
const QString kBurnEnd = QStringLiteral("Prepare the Quillon and try again");

struct TDropCase {
    const char *label;
    const char *onto;               // the widget at the drop's place
    std::vector<QString> dragged;   // files of the folder by name, or whole addresses
    const char *text;               // the text dragged when no file is
    Qt::DropActions offered;
    const QString *endsWith;        // the command's last message; nullptr: the drop is refused
};

constexpr Qt::DropActions kFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

const TDropCase kDrops[] = {
    {"S19 file on Download to Board", "DLoadBitBtn", {"ram.s19"}, nullptr, kFileManager, &kDownloadEnd},
    {"upper-case name on Burn to Board", "BurnBtn", {"RAM.S19"}, nullptr, kFileManager, &kBurnEnd},
    {"offered as a move only", "DLoadBitBtn", {"ram.s19"}, nullptr, Qt::MoveAction, nullptr},
    {"two files", "DLoadBitBtn", {"ram.s19", "RAM.S19"}, nullptr, kFileManager, nullptr},
    {"another kind of file", "DLoadBitBtn", {"ram.hex"}, nullptr, kFileManager, nullptr},
    {"a folder", "BurnBtn", {"folder.s19"}, nullptr, kFileManager, nullptr},
    {"a file that is gone", "DLoadBitBtn", {"gone.s19"}, nullptr, kFileManager, nullptr},
    {"a web address", "DLoadBitBtn", {"http://example.com/ram.s19"}, nullptr, kFileManager, nullptr},
    {"text", "BurnBtn", {}, "ram.s19", kFileManager, nullptr},
    {"the CONFIG entry", "ConfigValEdit", {"ram.s19"}, nullptr, kFileManager, nullptr},
    {"the port list", "cboPort", {"ram.s19"}, nullptr, kFileManager, nullptr},
    {"the logo", "Image", {"ram.s19"}, nullptr, kFileManager, nullptr},
    {"the title", "ProductName", {"ram.s19"}, nullptr, kFileManager, nullptr},
};

class WindowDropTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder.write("ram.s19", kRamS19);
        folder.write("RAM.S19", kRamS19);
        folder.write("ram.hex", kRamS19);
        std::filesystem::create_directory(folder.path() / "folder.s19");
        window->findChild<QComboBox *>(QStringLiteral("cboPort"))->setCurrentIndex(-1);
    }

    std::unique_ptr<QMimeData> drag(const TDropCase &c) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        QStringList addresses;
        for (const QString &item : c.dragged) {
            const QString inFolder = QString::fromStdString(folder.file(item.toStdString()));
            urls << (item.contains(QLatin1Char(':')) ? QUrl(item) : QUrl::fromLocalFile(inFolder));
            addresses << urls.constLast().toString();
        }
        if (!urls.isEmpty()) {
            data->setUrls(urls);
            data->setText(addresses.join(QLatin1Char('\n')));  // file managers offer the addresses as text too
        } else {
            data->setText(QString::fromLatin1(c.text));
        }
        return data;
    }

    QLineEdit &configEntry() const { return *window->findChild<QLineEdit *>(QStringLiteral("ConfigValEdit")); }

    ScratchFolder folder;
    TScratchSettings settings;
    std::unique_ptr<TDownloadForm> window = std::make_unique<TDownloadForm>();
};

TEST_F(WindowDropTest, OneS19FileOnAnActionButtonRunsThatCommandAndNothingElseTakesADrop)
{
    for (const TDropCase &c : kDrops) {
        SCOPED_TRACE(c.label);
        TBoxRecorder user(*window, {TAnswer::Yes, TAnswer::No});
        std::optional<Qt::DropAction> taken;
        const auto data = drag(c);
        const int dialogs = runAnsweringModalDialogs(
            [&] {
                taken = dropOn(*window, centreOf(*window, c.onto), *data, c.offered);
                waitForDownloadEnd(*window);
            },
            [](QDialog &dialog) { dialog.reject(); });

        EXPECT_EQ(dialogs, 0) << "a file dialog";
        if (c.endsWith) {
            EXPECT_EQ(taken, Qt::CopyAction) << "the file manager must keep its file";
            ASSERT_GE(user.boxes().size(), 2u);
            EXPECT_TRUE(std::any_of(user.boxes().begin(), user.boxes().end(),
                                    [](const TShownBox &box) { return box.text.startsWith(kSetUp); }));
            EXPECT_TRUE(user.boxes().back().text.endsWith(*c.endsWith)) << user.boxes().back().text.toStdString();
            EXPECT_EQ(window->mem().UsedCount(), 2) << "the dropped file was read";
        } else {
            EXPECT_EQ(taken, std::nullopt);
            EXPECT_TRUE(user.boxes().empty());
            EXPECT_EQ(configEntry().text(), QStringLiteral("0C"));
        }
        window->mem().Clear();
    }
}

// While the file dialog of a click is up, the command runs: a file dropped on the other button
// is refused, and the command goes on as the user leads it.
TEST_F(WindowDropTest, ADropWhileACommandRunsIsRefused)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.file("ram.s19")))});
    std::optional<Qt::DropAction> taken = Qt::IgnoreAction;
    TBoxRecorder user(*window);
    const int dialogs = runAnsweringModalDialogs(
        [&] {
            window->DownloadButtonClick();
            waitForDownloadEnd(*window);
        },
        [&](QDialog &dialog) {
            taken = dropOn(*window, centreOf(*window, "BurnBtn"), data);
            dialog.reject();
        });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(taken, std::nullopt);
    EXPECT_TRUE(user.boxes().empty()) << "the cancelled dialog ends the command without a word";
    EXPECT_EQ(window->mem().UsedCount(), 0);
}

}  // namespace
