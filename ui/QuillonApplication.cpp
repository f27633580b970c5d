#include "ui/QuillonApplication.h"

#include "ui/ErrorDisplay.h"

#include <QFont>

namespace {

// The window is laid out in pixels for these families; where the machine lacks one, the
// metric-compatible Liberation font (or DejaVu) keeps the captions inside their controls.
void substituteMissingFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    for (const QString &family : {QStringLiteral("MS Sans Serif"), QStringLiteral("System")})
        QFont::insertSubstitutions(family, {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

}  // namespace

TQuillonApplication::TQuillonApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The artwork lives in a static library, so its resources must be registered by hand.
    Q_INIT_RESOURCE(art);
    substituteMissingFonts();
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
