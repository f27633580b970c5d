#include "ui/BoardTerminal.h"

#include "ui_BoardTerminal.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>

namespace {

const QString kLentMarker = QStringLiteral("--- the port went to a download ---");
const QString kBackMarker = QStringLiteral("--- the port is back ---");

// The system's fixed font, where it has one that is fixed: under Wine it may name a proportional
// serif, and the board's columns would not line up.
QFont fixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

TBoardTerminal::TBoardTerminal(TTerminalLine &line) : ui(std::make_unique<Ui::TBoardTerminal>()), line_(line)
{
    ui->setupUi(this);
    ui->Output->setFont(fixedPitchFont());
    connect(&line_, &TTerminalLine::received, this, &TBoardTerminal::showReceived);
    connect(&line_, &TTerminalLine::stateChanged, this, &TBoardTerminal::showState);
    connect(ui->LineToSend, &QLineEdit::returnPressed, this, &TBoardTerminal::sendLine);
    connect(ui->SendButton, &QPushButton::clicked, this, &TBoardTerminal::sendLine);
    connect(ui->ClearButton, &QPushButton::clicked, ui->Output, &QPlainTextEdit::clear);
    showState(TTerminalLine::TState::Closed, {});
}

TBoardTerminal::~TBoardTerminal() = default;

void TBoardTerminal::open()
{
    line_.Start();
    show();
    raise();
    activateWindow();
    ui->LineToSend->setFocus();
}

void TBoardTerminal::closeEvent(QCloseEvent *event)
{
    line_.Stop();
    QWidget::closeEvent(event);
}

QString TBoardTerminal::shownText() const
{
    return ui->Output->toPlainText();
}

QString TBoardTerminal::statusText() const
{
    return ui->Status->text();
}

// A line of its own, so that what the board sent before the download and after it never run
// together.
void TBoardTerminal::showMarker(const QString &marker)
{
    const QString shown = ui->Output->toPlainText();
    showReceived((shown.isEmpty() || shown.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) + marker +
                 QLatin1Char('\n'));
}

void TBoardTerminal::showReceived(const QString &text)
{
    QScrollBar &scroll = *ui->Output->verticalScrollBar();
    const bool following = scroll.value() == scroll.maximum();  // a user reading further up stays there
    QTextCursor end(ui->Output->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (following)
        scroll.setValue(scroll.maximum());
}

void TBoardTerminal::showState(TTerminalLine::TState state, const QString &text)
{
    using TState = TTerminalLine::TState;
    portOpen_ = state == TState::Open;
    if (state == TState::Lent && !lent_)
        showMarker(kLentMarker);
    else if (state == TState::Open && lent_)
        showMarker(kBackMarker);
    if (state != TState::Unavailable)  // a port that will not open yet has not come back
        lent_ = state == TState::Lent;
    ui->SendButton->setEnabled(portOpen_);
    switch (state) {
    case TState::Closed: ui->Status->setText(tr("The port is closed.")); break;
    case TState::Open: ui->Status->setText(text); break;
    case TState::Lent:
        ui->Status->setText(tr("A download has the port; it comes back here when the download ends."));
        break;
    case TState::Unavailable: ui->Status->setText(text + tr(". Trying again every second.")); break;
    }
}

void TBoardTerminal::sendLine()
{
    if (!portOpen_)
        return;  // the line stays for later
    line_.Send(ui->LineToSend->text().toStdString());
    ui->LineToSend->clear();
}
