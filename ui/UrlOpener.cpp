#include "ui/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class TDesktopOpener final : public TUrlOpener {
public:
    void open(const QUrl &url) override { QDesktopServices::openUrl(url); }
};

TDesktopOpener desktopOpener;
TUrlOpener *currentOpener = &desktopOpener;

}  // namespace

void setUrlOpener(TUrlOpener *opener)
{
    currentOpener = opener ? opener : &desktopOpener;
}

void openUrl(const QUrl &url)
{
    currentOpener->open(url);
}
