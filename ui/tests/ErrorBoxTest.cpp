// The application's last-resort error display: an exception that escapes a handler is shown in
// the error box, and the program goes on.
#include "base/Exception.h"
#include "ui/tests/UiTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TThrowingReceiver final : public QObject {
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw ERangeError();
        return QObject::event(event);
    }
};

TEST(ErrorBoxTest, ExceptionFromAnEventShowsTheErrorBoxAndEventsGoOn)
{
    TBoxRecorder boxes;
    TThrowingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, applicationTitle());
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Range check error"));
    EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(timerRan);
}

TEST(ErrorBoxTest, CarriageReturnsBreakLinesInPlainMessages)
{
    TBoxRecorder boxes;
    showPlainMessage(QStringLiteral("first\rsecond"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("first\nsecond"));
    EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::NoIcon);
}

}  // namespace
