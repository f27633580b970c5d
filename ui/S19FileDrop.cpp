#include "ui/S19FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace {

// Windows wildcards know only * and ?, and match without regard to case; the two spellings
// cover the other systems, where a pattern with brackets would leave Windows listing no file.
const QStringList kS19Patterns{QStringLiteral("*.S19"), QStringLiteral("*.s19")};

bool isS19Name(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return std::any_of(kS19Patterns.begin(), kS19Patterns.end(), [&](const QString &pattern) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
    });
}

}  // namespace

QStringList S19FileFilters()
{
    return {QStringLiteral("S19 file (%1)").arg(kS19Patterns.join(QLatin1Char(' '))), QStringLiteral("All files (*)")};
}

TS19FileDrop::TS19FileDrop(QWidget &target, std::function<bool()> mayDrop)
    : QObject(&target), mayDrop_(std::move(mayDrop))
{
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

std::optional<QString> TS19FileDrop::fileToTake(const QDropEvent &drag) const
{
    const QMimeData *data = drag.mimeData();
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !(drag.possibleActions() & Qt::CopyAction) ||
        !mayDrop_())
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!isS19Name(path) || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool TS19FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto &drag = static_cast<QDropEvent &>(*event);
        const auto file = fileToTake(drag);
        if (!file) {
            drag.ignore();
            return true;
        }
        drag.setDropAction(Qt::CopyAction);
        drag.accept();
        if (event->type() == QEvent::Drop)
            emit dropped(*file);
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
