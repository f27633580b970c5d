#pragma once
// The application object of the window program and of its tests: it loads the artwork and the
// program's icon, maps the window's classic font names to fonts this machine has, and catches,
// where Qt dispatches events, any exception that a handler let through, so the program goes on.
#include <QApplication>

class TQuillonApplication : public QApplication {
public:
    TQuillonApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
