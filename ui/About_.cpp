#include "ui/About_.h"

#include "ui/AboutSettings.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageBoxes.h"
#include "ui/UrlOpener.h"
#include "ui_About_.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStyle>
#include <QUrl>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->Label2->setText(QString::fromUtf8(kEarlierProgramCaption));
    ui->Label1->setText(QString::fromUtf8(kEarlierProgramName));
    ui->CreditLabel->setText(QString::fromUtf8(kAuthorCredit));
    ui->EmailLabel->setText(QString::fromUtf8(kContactEmail));

    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->EmailLabel, &TClickableLabel::clicked, this, reportingExceptions([this] { EmailLabelClick(); }));
    connect(ui->Image, &TClickableLabel::clicked, this, reportingExceptions([this] { ImageClick(); }));
    ui->OKButton->setFocus();
    FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    ui->VerLabel->setText(QString::fromUtf8(kVersionText));
}

void TAboutBox::EmailLabelClick()
{
    const QString address = QString::fromUtf8(kContactEmail);
    QGuiApplication::clipboard()->setText(address);
    QMessageBox notice(QMessageBox::NoIcon, QStringLiteral("E-Mail Link"),
                       QStringLiteral("Email Address also copied to Clipboard."), QMessageBox::Ok, this);
    runMessageBox(notice);
    // Only now, once the user has read the notice, does the mail program come up.
    openUrl(QUrl(QStringLiteral("mailto:") + address));
}

void TAboutBox::ImageClick()
{
    openUrl(QUrl(QString::fromUtf8(kMakerWebPage)));
}
