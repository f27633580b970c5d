// The download command of the window's two action buttons.
#include "ui/BootLd_.h"

void TDownloadForm::DownloadButtonClick()
{
    DownloadFile(false);
}

void TDownloadForm::BurnButtonClick()
{
    DownloadFile(true);
}

void TDownloadForm::DownloadFile(bool burn)
{
    // Not wired to the board yet: the buttons do nothing.
    static_cast<void>(burn);
}
