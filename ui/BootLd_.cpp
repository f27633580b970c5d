#include "ui/BootLd_.h"

#include "base/RangeCheck.h"
#include "image/Mem64k.h"
#include "link/PortDiagnosis.h"
#include "link/PortMap.h"
#include "settings/DownloadSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"
#include "ui/DownloadRun.h"
#include "ui/About_.h"
#include "ui/BoardTerminal.h"
#include "ui/ErrorDisplay.h"
#include "ui/S19FileDrop.h"
#include "ui/TerminalLine.h"
#include "ui/TerminalOffer.h"
#include "ui_BootLd_.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QValidator>

#include <algorithm>

namespace {

// The transfer area's frame stands this far above the window's bottom edge.
constexpr int kTransferAreaBottomMargin = 5;
// "COM 1" to "COM 4" are always in the port list; the ports above them only while they are there.
constexpr int kFixedPorts = 4;

// A fixed dialog frame on a main window: a title and a close box, no resizing, no minimise or
// maximise; still an ordinary top-level window, so it has its taskbar button.
constexpr Qt::WindowFlags kFixedDialogFrame = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Turns letters into upper case as the user types or pastes them; what is left that is not a
// hexadecimal digit is removed by ConfigValEditChange, which also sees the program's changes.
class TUpperCaseInput final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

bool isUpperHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

QString portItemText(int port)
{
    return QStringLiteral("COM %1").arg(port);
}

}  // namespace

TDownloadForm::TDownloadForm(QWidget *parent)
    : QWidget(parent, kFixedDialogFrame), ui(std::make_unique<Ui::TDownloadForm>()),
      terminalLine_(std::make_unique<TTerminalLine>())
{
    ui->setupUi(this);
    designedClientSize = size();
    setFixedSize(size());
    ui->ConfigValEdit->setValidator(new TUpperCaseInput(ui->ConfigValEdit));
    ui->OpenDialog->setNameFilters(S19FileFilters());
    connectHandlers();
    setUpTerminal();
    // The designed "0C" already stands in the edit: take ConfigReg from it, so the two agree
    // even when FormCreate stops before it sets them.
    ConfigValEditChange();
    try {
        FormCreate();
    } catch (const std::exception &error) {
        showException(error);
    }
    ui->DLoadBitBtn->setFocus();
}

TDownloadForm::~TDownloadForm()
{
    download_.reset();  // stops a download still running and waits for its end
    try {
        FormDestroy();
    } catch (const std::exception &error) {
        showException(error);
    }
}

void TDownloadForm::connectHandlers()
{
    connect(ui->ConfigValEdit, &QLineEdit::textChanged, this, reportingExceptions([this] { ConfigValEditChange(); }));
    connect(ui->HelpSpBut, &QToolButton::clicked, this, reportingExceptions([this] { HelpSpButClick(); }));
    connect(ui->DLoadBitBtn, &QPushButton::clicked, this, reportingExceptions([this] { DownloadButtonClick(); }));
    connect(ui->BurnBtn, &QPushButton::clicked, this, reportingExceptions([this] { BurnButtonClick(); }));
    const auto noDownloadRuns = [this] { return !downloadRunning(); };
    connect(new TS19FileDrop(*ui->DLoadBitBtn, noDownloadRuns), &TS19FileDrop::dropped, this,
            [this](const QString &path) { reportingExceptions([&] { FileDropped(false, path); })(); });
    connect(new TS19FileDrop(*ui->BurnBtn, noDownloadRuns), &TS19FileDrop::dropped, this,
            [this](const QString &path) { reportingExceptions([&] { FileDropped(true, path); })(); });
    // The terminal listens on the port a download would open.
    connect(ui->cboPort, &QComboBox::currentIndexChanged, this,
            [this] { terminalLine_->SetPort(static_cast<std::uint16_t>(portNumber())); });
    // The list drops down in a window of its own; it is about to show when that window is.
    ui->cboPort->view()->window()->installEventFilter(this);
    ui->ConfigValEdit->installEventFilter(this);
    connect(ui->StopBtn, &QPushButton::clicked, this, reportingExceptions([this] { StopButtonClick(); }));
    stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopKey_->setEnabled(false);
    connect(stopKey_, &QShortcut::activated, this, reportingExceptions([this] { StopButtonClick(); }));
    // F1 for the About box, whose button keeps out of the Tab order.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            reportingExceptions([this] { HelpSpButClick(); }));
}

namespace {

// Alt with a letter is an access key; where no button takes it, Qt would type the letter into the
// focused entry, and the next download would program it. Ctrl+Alt is AltGr on Windows, which
// types characters of its own.
bool isAccessKeyPress(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const Qt::KeyboardModifiers modifiers = static_cast<const QKeyEvent &>(event).modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
}

}  // namespace

bool TDownloadForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == ui->cboPort->view()->window())
        reportingExceptions([this] { cboPortDropDown(); })();
    if (watched == ui->ConfigValEdit && isAccessKeyPress(*event))
        return true;
    // A file's path dropped into the CONFIG entry would be taken as typed hex digits.
    if (event->type() == QEvent::DragEnter && watched == ui->ConfigValEdit &&
        static_cast<QDragEnterEvent *>(event)->mimeData()->hasUrls()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TDownloadForm::FormCreate()
{
    for (int port = 1; port <= kFixedPorts; ++port)
        ui->cboPort->addItem(portItemText(port), port);
    Mem = std::make_unique<T64k>();
    IniFile = std::make_unique<TIniFile>(settingsFile());
    const TDownloadSettings stored = TDownloadSettings::Load(*IniFile);
    const TPortMap ports = TPortMap::Current();
    // A first start takes a port that is there when nothing is at COM1: the adapter just bought.
    listPorts(ports, stored.PortSaved ? stored.Port : ports.FirstStartPort());
    offerFileNextTime(QString::fromStdString(stored.LastFile));
    ConfigReg = stored.CheckedConfigReg();  // a failure leaves the port chosen and stops here
    ui->ConfigValEdit->setText(QString::asprintf("%.2X", ConfigReg));
    centreOnScreen();
    setClientHeight(idleHeight());
}

void TDownloadForm::FormDestroy()
{
    Mem.reset();
    TDownloadSettings saved;
    saved.Port = portNumber();
    saved.ConfigReg = ConfigReg;
    saved.LastFile = QDir::toNativeSeparators(lastFile_).toStdString();  // as the user writes paths
    saved.Save(*IniFile);
    IniFile.reset();
}

void TDownloadForm::ConfigValEditChange()
{
    const QString text = ui->ConfigValEdit->text();
    QString cleaned;
    for (QChar c : text)
        if (isUpperHexDigit(c))
            cleaned += c;
    // Writing the cleaned text changes it again and runs this handler once more, nested; that
    // run finds nothing to remove and sets the same value.
    if (ui->ConfigValEdit->text() != cleaned)
        ui->ConfigValEdit->setText(cleaned);
    ConfigReg = cleaned.isEmpty() ? 0 : rangeChecked<std::uint8_t>(cleaned.toUInt(nullptr, 16));
}

void TDownloadForm::HelpSpButClick()
{
    TAboutBox about;
    about.exec();
}

void TDownloadForm::cboPortDropDown()
{
    const TPortMap ports = TPortMap::Current();
    listPorts(ports, portNumber());
    for (int item = 0; item < ui->cboPort->count(); ++item) {
        const auto mapping = ports.For(static_cast<std::uint16_t>(ui->cboPort->itemData(item).toInt()));
        // As `quillon-cli ports` says it: a download there would write into the kernel's messages.
        const std::string console = mapping && IsSystemConsole(mapping->device)
                                        ? " (used by the system console: the kernel writes its messages there)"
                                        : "";
        ui->cboPort->setItemData(item, mapping ? QString::fromStdString(mapping->Summary() + console) : QString(),
                                 Qt::ToolTipRole);
    }
}

// After "COM 1" to "COM 4", each higher port that is there and the one selected, there or not
// (the user's choice stays), in the order of their numbers. A number that names no item selects
// none.
void TDownloadForm::listPorts(const TPortMap &ports, int selected)
{
    QList<int> higher;
    for (const TComPortMapping &mapping : ports.Listed())
        if (mapping.port > kFixedPorts && (mapping.IsPresent() || mapping.port == selected))
            higher << mapping.port;
    if (selected > kFixedPorts && TDownloadSettings::IsComPort(selected) && !higher.contains(selected)) {
        higher << selected;
        std::sort(higher.begin(), higher.end());
    }
    QList<int> listed;
    for (int item = kFixedPorts; item < ui->cboPort->count(); ++item)
        listed << ui->cboPort->itemData(item).toInt();
    if (listed != higher) {
        while (ui->cboPort->count() > kFixedPorts)
            ui->cboPort->removeItem(kFixedPorts);
        for (const int port : higher)
            ui->cboPort->addItem(portItemText(port), port);
    }
    ui->cboPort->setCurrentIndex(selected > 0 ? ui->cboPort->findData(selected) : -1);
}

// Centred at the designed full height: the later shortening keeps the top edge, so the idle
// window sits above the middle of the screen. Under Wayland a program cannot place its window:
// the compositor does.
void TDownloadForm::centreOnScreen()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize outer = designedClientSize + frame;
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
    // An X11 window manager puts its frame round the window only once it is shown; till then
    // the frame measures nothing, and the window would sit half a title bar low.
    centreWhenFramed = frame.isNull() && QGuiApplication::platformName() == QLatin1String("xcb");
}

void TDownloadForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    offer_->hide();  // it would stand apart from the window now
    if (centreWhenFramed && frameGeometry().size() != size())
        centreOnScreen();  // the frame is known now: centred by it
}

int TDownloadForm::portNumber() const
{
    return ui->cboPort->currentIndex() < 0 ? 0 : ui->cboPort->currentData().toInt();
}

QProgressBar &TDownloadForm::monitorGauge() const
{
    return *ui->MonitorGauge;
}

QProgressBar &TDownloadForm::programGauge() const
{
    return *ui->ProgramGauge;
}

QFileDialog &TDownloadForm::openDialog() const
{
    return *ui->OpenDialog;
}

void TDownloadForm::offerFileNextTime(const QString &path)
{
    if (path.isEmpty())
        return;
    lastFile_ = path;
    const QFileInfo file(path);
    if (!file.dir().exists())
        return;  // the dialog's own choice of folder, as when nothing was chosen yet
    ui->OpenDialog->setDirectory(file.absolutePath());
    if (file.isFile())
        ui->OpenDialog->selectFile(file.absoluteFilePath());
}

int TDownloadForm::idleHeight() const
{
    return ui->Bevel2->y();
}

int TDownloadForm::bootstrapHeight() const
{
    return ui->Bevel3->y();
}

int TDownloadForm::transferHeight() const
{
    return ui->Bevel3->y() + ui->Bevel3->height() + kTransferAreaBottomMargin;
}

void TDownloadForm::setClientHeight(int height)
{
    setFixedSize(width(), height);
}
