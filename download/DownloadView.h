#pragma once
// What a download needs from its front end (the window, the command line, a test): where to
// find the port and the wanted CONFIG value, two progress gauges, the progress areas to show,
// and the three conversations with the user. The phases read the port and CONFIG value anew
// each time they need them, so a change the user makes during a download applies from then on.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The port a phase opens: a COM number (1-9; 0 when nothing is selected, which the port
// refuses) or a device path given on the command line.
using TPortChoice = std::variant<std::uint16_t, std::string>;

// Which part of the window is uncovered; each step adds one progress area to the last.
enum class TDownloadArea { Controls, MonitorProgress, ProgramProgress };

class TProgressGauge {
public:
    virtual ~TProgressGauge() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
};

class TDownloadView {
public:
    virtual ~TDownloadView() = default;

    virtual TPortChoice SelectedPort() = 0;
    virtual std::uint8_t ConfigReg() = 0;

    virtual TProgressGauge &MonitorGauge() = 0;
    virtual TProgressGauge &ProgramGauge() = 0;
    virtual void ShowArea(TDownloadArea area) = 0;

    // The S19 file to download; nullopt when the user cancels.
    virtual std::optional<std::string> ChooseFile() = 0;
    // Shows how to put the board into bootstrap mode; false only for an explicit No.
    virtual bool ConfirmReady(const std::string &setupText) = 0;
    // The outcome of the command, success or failure, exactly as worded.
    virtual void ShowMessage(const std::string &text) = 0;
};
