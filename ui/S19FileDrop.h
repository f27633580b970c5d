#pragma once
// An S19 file dropped on a widget (the window's action buttons). A drag is taken only when it
// carries exactly one local file whose name the file dialog's S19 filter lists, that
// file is there, it can be had as a copy (so a file manager never moves or deletes the file)
// and `mayDrop` says yes (no download runs); anything else is refused as it enters, so the
// pointer shows that it cannot be dropped there. A file taken goes to `dropped`.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDropEvent;
class QMimeData;
class QWidget;

// The file dialog's filters: "S19 file" with its name in either letter case (DOS and Windows
// tools write .S19 as often as Unix ones write .s19), then "All files" for a name that does not
// end so.
QStringList S19FileFilters();

class TS19FileDrop final : public QObject {
    Q_OBJECT
public:
    TS19FileDrop(QWidget &target, std::function<bool()> mayDrop);

signals:
    void dropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The file the drag carries, when it is one to take.
    std::optional<QString> fileToTake(const QDropEvent &drag) const;

    std::function<bool()> mayDrop_;
};
