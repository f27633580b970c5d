// quillon-cli download|burn [--port P] [--config HH] [--yes] [--terminal] FILE: the window's
// download command without the window; with --terminal it then shows what the program sends.
// Exit codes: 0 downloaded; 1 the download failed with a message for the user (the file, the
// board, the port); 2 anything else (bad arguments, a settings value out of range, an
// unexpected error). After a download, --terminal's own codes (see SerialTerminal.h).
#include "cli/CliCommand.h"
#include "cli/PortArgument.h"
#include "cli/PortReport.h"
#include "cli/SerialTerminal.h"
#include "download/DownloadFile.h"
#include "download/PhasePort.h"
#include "settings/DownloadSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kExitDownloaded = 0;
constexpr int kExitFailed = 1;
constexpr int kExitOtherError = 2;
constexpr int kBarWidth = 40;

// Messages use carriage returns as line breaks (as the window's message boxes show them).
std::string withLineBreaks(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// A progress bar on one line of stderr, drawn only when stderr is a terminal.
class TTerminalGauge : public TProgressGauge {
public:
    explicit TTerminalGauge(const char *label) : label_(label) {}
    void SetMax(int max) override { max_ = max; }
    void SetPosition(int position) override
    {
        if (!isatty(STDERR_FILENO) || max_ <= 0)
            return;
        const int filled = std::clamp(position * kBarWidth / max_, 0, kBarWidth);
        std::fprintf(stderr, "\r%-8s [%s%s] %d/%d", label_, std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, '.').c_str(), position, max_);
        drawn_ = true;
    }
    // Ends the bar's line, so the next bar or message starts on a line of its own.
    void Finish()
    {
        if (drawn_)
            std::fputc('\n', stderr);
        drawn_ = false;
    }

private:
    const char *label_;
    int max_ = 0;
    bool drawn_ = false;
};

class TCliView : public TDownloadView {
public:
    TCliView(TPortChoice port, std::uint8_t config, std::string file, bool assumeReady)
        : port_(std::move(port)), config_(config), file_(std::move(file)), assumeReady_(assumeReady)
    {
    }

    TPortChoice SelectedPort() override { return port_; }
    std::uint8_t ConfigReg() override { return config_; }
    TProgressGauge &MonitorGauge() override { return monitor_; }
    TProgressGauge &ProgramGauge() override { return program_; }
    void ShowArea(TDownloadArea area) override
    {
        if (area != TDownloadArea::MonitorProgress)
            monitor_.Finish();
        if (area == TDownloadArea::Controls)
            program_.Finish();
    }
    std::optional<std::string> ChooseFile() override { return file_; }
    bool ConfirmReady(const std::string &setupText) override
    {
        if (assumeReady_)
            return true;
        std::cout << withLineBreaks(setupText) << " [y/N] " << std::flush;
        std::string answer;
        std::getline(std::cin, answer);
        std::erase_if(answer, [](unsigned char c) { return std::isspace(c); });
        std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
        return answer == "y" || answer == "yes";
    }
    void ShowMessage(const std::string &text) override { message = withLineBreaks(text); }

    std::string message;

private:
    TPortChoice port_;
    std::uint8_t config_;
    std::string file_;
    bool assumeReady_;
    TTerminalGauge monitor_{"Monitor"};
    TTerminalGauge program_{"Program"};
};

struct TDownloadArgs {
    std::optional<TPortChoice> port;
    std::optional<std::uint8_t> config;
    bool yes = false;
    bool terminal = false;
    std::string file;
};

std::optional<std::uint8_t> parseConfig(const std::string &text)
{
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(text, nullptr, 16));
}

std::optional<TDownloadArgs> parseArgs(const std::vector<std::string> &args)
{
    TDownloadArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--yes") {
            parsed.yes = true;
        } else if (args[i] == "--terminal") {
            parsed.terminal = true;
        } else if (args[i] == "--port" && hasValue) {
            if (!(parsed.port = parsePort(args[++i])))
                return std::nullopt;
        } else if (args[i] == "--config" && hasValue) {
            if (!(parsed.config = parseConfig(args[++i])))
                return std::nullopt;
        } else if (parsed.file.empty() && !args[i].starts_with("--")) {
            parsed.file = args[i];
        } else {
            return std::nullopt;
        }
    }
    if (parsed.file.empty())
        return std::nullopt;
    return parsed;
}

int runDownload(const std::vector<std::string> &args, bool burn, const char *name)
{
    const auto parsed = parseArgs(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: quillon-cli %s [--port P] [--config HH] [--yes] [--terminal] FILE\n", name);
        return kExitOtherError;
    }
    std::optional<TCliView> view;
    TPortChoice port;
    try {
        const TDownloadSettings stored = TDownloadSettings::Load(settingsFile());
        port = portOrSettings(parsed->port, stored);
        const std::uint8_t config = parsed->config ? *parsed->config : stored.CheckedConfigReg();
        view.emplace(port, config, parsed->file, parsed->yes);
        auto mem = std::make_unique<T64k>();
        const TDownloadOutcome outcome = DownloadFile(*view, *mem, burn);
        std::fprintf(outcome == TDownloadOutcome::Downloaded ? stdout : stderr, "%s\n", view->message.c_str());
        // What stands in the way, and what to do about it, under the message.
        if (outcome == TDownloadOutcome::Failed && view->message == kCannotOpenPort)
            std::fprintf(stderr, "%s", reportText(reportOn(TPortMap::Current(), port)).c_str());
        if (outcome != TDownloadOutcome::Downloaded)
            return kExitFailed;
    } catch (const std::exception &failure) {
        if (view)
            view->ShowArea(TDownloadArea::Controls);  // ends a progress bar cut short
        std::fprintf(stderr, "%s\n", failure.what());
        return kExitOtherError;
    }
    if (!parsed->terminal)
        return kExitDownloaded;
    std::fflush(stdout);
    std::fprintf(stderr, "Reset the Quillon to run the program; what it sends at %u baud follows here.\n",
                 kProgramBaud);
    return runSerialTerminal(port, kProgramBaud, TerminalText::Mode::Text);
}

}  // namespace

int runRamDownload(const CliArguments &args) { return runDownload(args, false, "download"); }
int runBurn(const CliArguments &args) { return runDownload(args, true, "burn"); }
