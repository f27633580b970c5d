#pragma once
// A label or picture that answers a click, as the About box's links do.
#include <QLabel>
#include <QMouseEvent>

class TClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickableLabel(QWidget *parent = nullptr) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

signals:
    void clicked();

protected:
    // A click is a left press and release over the control; releasing elsewhere cancels it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(event);
    }
};
