#pragma once
// Opening the port for one download phase: both phases use the same line frame (8 data bits,
// no parity, one stop bit) and report any failure to open in the same words.
#include "download/DownloadOptions.h"
#include "download/DownloadView.h"
#include "link/CommandPortMap.h"
#include "link/CommCode.h"

#include <cstdint>
#include <string>

// The line speeds of the two phases: the chip's bootstrap loader, then the monitor.
inline constexpr std::uint16_t kBootstrapBaud = 1200;
inline constexpr std::uint16_t kMonitorBaud = 9600;

// The message of every failure to open a phase's port.
inline constexpr char kCannotOpenPort[] = "Cannot Open Port";

// Raises EDownload "Cannot Open Port" whatever the reason the port refused, with the port's
// own failure as its cause. A COM number is looked up in options.Ports (in the map of this
// moment without one); the port watches options.Stop, when given (TCommCode::Stop).
void OpenPhasePort(TCommCode &port, const TPortChoice &choice, std::uint32_t baud, const TDownloadOptions &options = {});

// "COM2 (/dev/ttyUSB0)", "COM0 (no port selected)" or the device path given.
std::string PortChoiceText(const TPortChoice &choice, TCommandPortMap &ports);
