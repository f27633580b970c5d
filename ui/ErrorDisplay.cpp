#include "ui/ErrorDisplay.h"

#include "ui/MessageBoxes.h"

void showException(const std::exception &error)
{
    showErrorMessage(QString::fromStdString(error.what()));
}
