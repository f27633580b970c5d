#pragma once
// The window "What the board sends": what the board sends on the main window's COM port at
// 9600 baud, as quillon-cli's terminal shows it (text as it is, other bytes as <XX>), and a line
// to send it. While the window is open it holds the port (TTerminalLine), which each download
// borrows, a marker line telling when the port went and when it came back; closed, it lets the
// port go. Its text is in a fixed-pitch font on every system.
#include "ui/TerminalLine.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TBoardTerminal;
}

class TBoardTerminal final : public QWidget {
    Q_OBJECT
public:
    // A window of its own, with its own taskbar button; `line` must outlive it.
    explicit TBoardTerminal(TTerminalLine &line);
    ~TBoardTerminal() override;

    // Shows the window in front, its port taken.
    void open();
    // What the board has sent so far, as shown, and how the port stands.
    QString shownText() const;
    QString statusText() const;

protected:
    // Lets the port go.
    void closeEvent(QCloseEvent *event) override;

private:
    void showReceived(const QString &text);
    void showMarker(const QString &marker);
    void showState(TTerminalLine::TState state, const QString &text);
    void sendLine();

    std::unique_ptr<Ui::TBoardTerminal> ui;
    TTerminalLine &line_;
    bool portOpen_ = false;
    bool lent_ = false;  // a download has the port
};
