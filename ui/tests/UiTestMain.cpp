// Runs the window tests inside the program's own application object, on a screen of memory.
#include "ui/MessageBoxes.h"
#include "ui/QuillonApplication.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// A box that no test expected is a failure, and is answered so that nothing waits for a user.
class TUnexpectedBoxes final : public TMessageBoxRunner {
public:
    int run(QMessageBox &box) override
    {
        ADD_FAILURE() << "unexpected message box: " << box.text().toStdString();
        return QMessageBox::Ok;
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TQuillonApplication application(argc, argv);
    TUnexpectedBoxes unexpectedBoxes;
    setMessageBoxRunner(&unexpectedBoxes);
    const int result = RUN_ALL_TESTS();
    setMessageBoxRunner(nullptr);
    return result;
}
