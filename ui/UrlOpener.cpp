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

TUrlOpener *setUrlOpener(TUrlOpener *opener)
{
    TUrlOpener *const previous = currentOpener == &desktopOpener ? nullptr : currentOpener;
    currentOpener = opener ? opener : &desktopOpener;
    return previous;
}

void openUrl(const QUrl &url)
{
    currentOpener->open(url);
}
