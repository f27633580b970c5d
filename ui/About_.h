#pragma once
// TAboutBox: the modal About box with the program's name, version and credits, a logo that
// opens the maker's web page and an e-mail label that copies the contact address and opens
// a mail to it. Every instance is the same; nothing passes from one to the next.
#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    void EmailLabelClick();
    void ImageClick();

private:
    void FormCreate();

    std::unique_ptr<Ui::TAboutBox> ui;
};
