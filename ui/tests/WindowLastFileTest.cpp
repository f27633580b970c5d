// The last file: chosen in the file dialog or dropped on a button, the file dialog offers it
// again in its folder, in this run and after a restart of the window, which keeps it in the
// settings file; a file or folder that has gone since is offered as far as it is still there.
#include "tests/support/ScratchFolder.h"
#include "ui/BootLd_.h"
#include "ui/tests/UiTestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const std::string kS19 = "S1058000AABB15\nS9030000FC\n";

struct TOffered {
    std::string folder;
    QStringList files;  // the file selected, as the Open button would take it
};

// What the file dialog offers when "Download to Board" opens it; cancelled then.
TOffered offered(TDownloadForm &window)
{
    TOffered seen;
    runAnsweringModalDialogs(
        [&] {
            window.DownloadButtonClick();
            waitForDownloadEnd(window);
        },
        [&](QDialog &dialog) {
            auto &files = static_cast<QFileDialog &>(dialog);
            seen = {files.directory().absolutePath().toStdString(), files.selectedFiles()};
            dialog.reject();
        });
    return seen;
}

enum class TCame { ChosenInTheDialog, DroppedOnAButton };

TEST(WindowLastFileTest, TheLastFileIsOfferedAgainInItsFolderAndAfterARestart)
{
    for (const TCame came : {TCame::ChosenInTheDialog, TCame::DroppedOnAButton}) {
        SCOPED_TRACE(came == TCame::ChosenInTheDialog ? "chosen" : "dropped");
        const ScratchFolder folder;
        const std::string file = folder.write("prog.s19", kS19);
        const TScratchSettings settings;
        auto window = std::make_unique<TDownloadForm>();
        {
            TBoxRecorder user(*window, TAnswer::No);  // the command ends at the set-up question
            if (came == TCame::ChosenInTheDialog) {
                runAnsweringModalDialogs(
                    [&] {
                        window->DownloadButtonClick();
                        waitForDownloadEnd(*window);
                    },
                    [&](QDialog &dialog) { chooseFile(dialog, QString::fromStdString(file)); });
            } else {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
                ASSERT_TRUE(dropOn(*window, centreOf(*window, "DLoadBitBtn"), data));
                waitForDownloadEnd(*window);
            }
            ASSERT_EQ(user.boxes().size(), 2u) << "the command did not run";
        }
        const TOffered expected{folder.path().string(), {QString::fromStdString(file)}};
        const TOffered now = offered(*window);
        EXPECT_EQ(now.folder, expected.folder);
        EXPECT_EQ(now.files, expected.files);

        window.reset();
        EXPECT_NE(settings.read().find("\nLastFile=" + file + "\n"), std::string::npos) << settings.read();
        window = std::make_unique<TDownloadForm>();
        const TOffered afterRestart = offered(*window);
        EXPECT_EQ(afterRestart.folder, expected.folder);
        EXPECT_EQ(afterRestart.files, expected.files);
    }
}

enum class TLeft { Everything, TheFolder, Nothing };

TEST(WindowLastFileTest, WhatHasGoneOfTheLastFileIsNotOffered)
{
    for (const TLeft left : {TLeft::Everything, TLeft::TheFolder, TLeft::Nothing}) {
        SCOPED_TRACE(static_cast<int>(left));
        const ScratchFolder folder;
        std::filesystem::create_directory(folder.path() / "sub");
        const std::string file = folder.write("sub/prog.s19", kS19);
        const std::string stored = "[Settings]\nPort=1\nConfigReg=12\nLastFile=" + file + "\n";
        const TScratchSettings settings;
        settings.write(stored);
        if (left == TLeft::TheFolder)
            std::filesystem::remove(file);
        if (left == TLeft::Nothing)
            std::filesystem::remove_all(folder.path() / "sub");

        auto window = std::make_unique<TDownloadForm>();
        const TOffered now = offered(*window);
        EXPECT_EQ(now.folder == (folder.path() / "sub").string(), left != TLeft::Nothing) << now.folder;
        EXPECT_EQ(now.files, left == TLeft::Everything ? QStringList{QString::fromStdString(file)} : QStringList{});
        window.reset();
        EXPECT_EQ(settings.read(), stored) << "the last file is kept for when it is back";
    }
}

}  // namespace
