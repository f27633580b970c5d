#pragma once
// The About box's links go to the desktop through one replaceable opener, so that tests can
// watch what is opened and when, without starting a mail program or a browser.
class QUrl;

class TUrlOpener {
public:
    virtual ~TUrlOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

// Installs an opener for every later link; nullptr brings back the desktop's own. Returns the
// opener it replaces (nullptr for the desktop's), so a stand-in can put it back.
TUrlOpener *setUrlOpener(TUrlOpener *opener);
// Opens the link; like the shell, it reports nothing when no program takes it.
void openUrl(const QUrl &url);
