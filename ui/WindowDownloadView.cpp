#include "ui/WindowDownloadView.h"

#include "download/ConfigText.h"
#include "download/PhasePort.h"
#include "download/PortReport.h"
#include "ui/BootLd_.h"
#include "ui/DownloadQuestions.h"
#include "ui/MessageBoxes.h"
#include "ui/TerminalLine.h"

#include <QDir>
#include <QFileDialog>
#include <QProgressBar>

#include <cstdio>

void TBarGauge::SetMax(int max)
{
    calls_.Report([&bar = bar_, max] { bar.setMaximum(max); });
}

void TBarGauge::SetPosition(int position)
{
    calls_.Report([&bar = bar_, position] { bar.setValue(position); });
}

TWindowDownloadView::TWindowDownloadView(TDownloadForm &form, TGuiCalls &calls, TTerminalLine &terminal,
                                         std::optional<std::string> file)
    : form_(form), calls_(calls), terminal_(terminal), file_(std::move(file)), monitor_(calls, form.monitorGauge()),
      program_(calls, form.programGauge()), portAtStart_(static_cast<std::uint16_t>(form.portNumber())),
      configAtStart_(form.configReg())
{
}

TPortChoice TWindowDownloadView::SelectedPort()
{
    return calls_.Ask<std::uint16_t>([this] { return static_cast<std::uint16_t>(form_.portNumber()); }, portAtStart_);
}

std::uint8_t TWindowDownloadView::ConfigReg()
{
    return calls_.Ask<std::uint8_t>([this] { return form_.configReg(); }, configAtStart_);
}

void TWindowDownloadView::ShowArea(TDownloadArea area)
{
    calls_.Report([this, area] {
        switch (area) {
        case TDownloadArea::Controls: form_.setClientHeight(form_.idleHeight()); break;
        case TDownloadArea::MonitorProgress: form_.setClientHeight(form_.bootstrapHeight()); break;
        case TDownloadArea::ProgramProgress: form_.setClientHeight(form_.transferHeight()); break;
        }
    });
}

std::optional<std::string> TWindowDownloadView::ChooseFile()
{
    using TChoice = std::optional<std::string>;
    if (file_)
        return file_;
    const TChoice choice = calls_.Ask<TChoice>(
        [this]() -> TChoice {
            QFileDialog &dialog = form_.openDialog();
            if (!answered(dialog, [&] { return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty(); }))
                return std::nullopt;
            const QString chosen = dialog.selectedFiles().constFirst();
            form_.offerFileNextTime(chosen);
            return chosen.toStdString();
        },
        std::nullopt);
    file_ = choice;
    return choice;
}

bool TWindowDownloadView::ConfirmReady(const std::string &setupText)
{
    const QString where = QStringLiteral("File: %1\nPort: %2")
                              .arg(QDir::toNativeSeparators(QString::fromStdString(file_.value_or(std::string()))),
                                   QString::fromStdString(selectedPortText()));
    return calls_.Ask<bool>(
        [this, setupText, where] {
            QString text = QString::fromStdString(setupText);
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            TSetupQuestionBox box(text, &form_);
            setPlainInformativeText(box, where);
            return answered(box, [&] {
                runMessageBox(box);
                return !box.answeredNo();
            });
        },
        false);
}

bool TWindowDownloadView::SendDespite(const std::vector<std::string> &problems)
{
    return calls_.Ask<bool>(
        [this, problems] {
            QString text = QStringLiteral("The file has problems:\n");
            for (const std::string &problem : problems)
                text += QStringLiteral("\n- ") + QString::fromStdString(problem);
            text += QStringLiteral("\n\nSend it anyway?");
            TProblemsQuestionBox box(text, &form_);
            return answered(box, [&] {
                runMessageBox(box);
                return box.answeredYes();
            });
        },
        false);
}

bool TWindowDownloadView::ProgramConfigDespite(std::uint8_t config, const std::vector<std::string> &hazards)
{
    return calls_.Ask<bool>(
        [this, config, hazards] {
            const QString value = QStringLiteral("%1").arg(config, 2, 16, QLatin1Char('0')).toUpper();
            QString text = QStringLiteral("CONFIG %1 clears %2, which the chip takes at its next reset:\n")
                               .arg(value, QString::fromStdString(ConfigHazardBits(config)));
            for (const std::string &hazard : hazards)
                text += QStringLiteral("\n- ") + QString::fromStdString(hazard);
            text += QStringLiteral("\n\nProgram CONFIG %1 all the same?").arg(value);
            TProblemsQuestionBox box(text, &form_);
            return answered(box, [&] {
                runMessageBox(box);
                return box.answeredYes();
            });
        },
        false);
}

void TWindowDownloadView::ShowMessage(const std::string &text)
{
    const QString details = detailsUnder(text);
    // The download goes on (and ends) only once the user has closed the message.
    calls_.Ask<bool>(
        [this, text, details] {
            form_.withdrawQuitQuestion();  // the outcome shows alone, not stacked on the question
            if (!stopped_)
                showPlainMessage(QString::fromStdString(text), details);
            return true;
        },
        true);
}

QString TWindowDownloadView::detailsUnder(const std::string &message)
{
    if (!fileReason_.empty())
        return QString::fromStdString(fileReason_);
    const TPortChoice port = SelectedPort();
    // The command line's remedy names its option; here the port list is where to choose.
    if (message == kCannotOpenPort && port == TPortChoice(std::uint16_t(0)))
        return QStringLiteral("No COM port is selected: choose one in the port list.");
    return QString::fromStdString(FailureDetails(message, cause_ ? cause_->Text() : std::string(), port, ports_))
        .trimmed();
}

std::string TWindowDownloadView::selectedPortText()
{
    const TPortChoice chosen = SelectedPort();
    const auto *number = std::get_if<std::uint16_t>(&chosen);
    const std::uint16_t port = number ? *number : 0;
    if (port == 0)
        return "none selected";
    const auto mapping = ports_.Map().For(port);
    return "COM " + std::to_string(port) + (mapping ? ", " + mapping->device : std::string());
}

void TWindowDownloadView::AboutToSend(const T64k &)
{
    const QString where = QString::fromStdString(selectedPortText());
    const QString file = QString::fromStdString(file_.value_or(std::string()));
    calls_.Report([this, file, where] { form_.showDownloadTarget(file, where); });
    terminal_.LetGo();
}

void TWindowDownloadView::FailedBecause(const TFailureCause &cause)
{
    cause_ = cause;
    // A download stopped for closing shows nothing more: where it stopped goes to the standard
    // error, for whoever started the program from a terminal.
    calls_.Report([this, cause] {
        if (stopped_)
            std::fprintf(stderr, "Download stopped: %s\n", cause.Text().c_str());
    });
}

void TWindowDownloadView::FileFailedBecause(const std::string &reason)
{
    fileReason_ = reason;
}

void TWindowDownloadView::Stop()
{
    stopped_ = true;
    if (openQuestion_)
        openQuestion_->reject();
}

bool TWindowDownloadView::answered(QDialog &dialog, const std::function<bool()> &ask)
{
    if (stopped_)
        return false;
    openQuestion_ = &dialog;
    const bool answer = ask();
    openQuestion_.clear();
    return answer && !stopped_;
}
