// The window program: takes no arguments (but --help and --version, answered without a window),
// runs until its main window is closed.
#include "ui/About_.h"
#include "ui/BootLd_.h"
#include "ui/ProgramHelp.h"
#include "ui/QuillonApplication.h"
#include "ui/TerminationSignals.h"

int main(int argc, char *argv[])
{
    if (printedProgramHelp(argc, argv, stdout))
        return 0;
    TQuillonApplication application(argc, argv);
    TDownloadForm mainWindow;
    closeWindowsOnTerminationSignals(application, [&mainWindow] { mainWindow.stopDownloadForClosing(); });
    // Named only now, as the window's creation has run under the default name.
    TQuillonApplication::setApplicationName(QStringLiteral("Quillon Downloader"));
    TAboutBox startupAboutBox;  // made and kept hidden for the whole run
    mainWindow.show();
    // An X server without a window manager gives a new window no keyboard focus of its own; the
    // Download button is to have it at start.
    mainWindow.activateWindow();
    return TQuillonApplication::exec();
}
