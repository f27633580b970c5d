#include "ui/QuillonApplication.h"

#include "ui/ErrorDisplay.h"

#include <QFont>
#include <QIcon>

namespace {

// The window is laid out in pixels for these families. Where the machine lacks one, the
// nearest font that keeps each caption inside its designed box stands in: Liberation's
// metric twins for the named fonts, and DejaVu Sans, as wide as the old system font, for it.
void substituteMissingFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("System"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

}  // namespace

TQuillonApplication::TQuillonApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The artwork lives in a static library, so its resources must be registered by hand.
    Q_INIT_RESOURCE(art);
    substituteMissingFonts();
    setWindowIcon(QIcon(QStringLiteral(":/art/program-icon.png")));
}

bool TQuillonApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
        return false;
    }
}
