// Renders the main window at its three heights and the About box to PNG files, for the README:
//   quillon-screenshots OUTPUT_FOLDER   (run with QT_QPA_PLATFORM=offscreen; see scripts/screenshots.sh)
#include "settings/SettingsPath.h"
#include "ui/About_.h"
#include "ui/BootLd_.h"
#include "ui/QuillonApplication.h"

#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <utility>

namespace {

bool save(QWidget &window, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    const bool saved = window.grab().save(path);
    QTextStream(saved ? stdout : stderr) << (saved ? "wrote " : "cannot write ") << path << Qt::endl;
    return saved;
}

}  // namespace

int main(int argc, char *argv[])
{
    TQuillonApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: quillon-screenshots OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A settings file of its own, so the pictures show the defaults and no real file changes.
    QTemporaryDir scratch;
    setSettingsFilePath(scratch.filePath(QStringLiteral("Tarn_XP.ini")).toStdString());

    TDownloadForm window;
    TQuillonApplication::setApplicationName(QStringLiteral("Quillon Downloader"));
    window.show();
    // A download caught half-way through its transfer, as the user would see it.
    window.monitorGauge().setValue(window.monitorGauge().maximum());
    window.programGauge().setValue(window.programGauge().maximum() * 2 / 5);
    const std::pair<int, const char *> shots[] = {
        {window.idleHeight(), "window-idle.png"},
        {window.bootstrapHeight(), "window-bootstrap.png"},
        {window.transferHeight(), "window-transfer.png"},
    };
    bool allSaved = true;
    for (const auto &[height, name] : shots) {
        window.setClientHeight(height);
        allSaved &= save(window, folder, QString::fromLatin1(name));
    }

    TAboutBox about;
    about.show();
    allSaved &= save(about, folder, QStringLiteral("about-box.png"));
    return allSaved ? 0 : 1;
}
