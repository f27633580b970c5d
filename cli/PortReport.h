#pragma once
// What quillon-cli says about a COM port or device (download/PortReport.h): `ports` shows it for
// the ports worth listing (COM1 to COM9; on Windows COM1 to COM4 and every port that is there),
// as text or as JSON for scripts; a failure goes to stderr with the lines under its message.
#include "cli/JsonObject.h"
#include "download/PortReport.h"

#include <string>

// One JSON object.
std::string reportJson(const TPortReport &report);

// A failure on stderr: the message and the lines under it (FailureDetails).
void printFailure(const std::string &message, const std::string &cause, const TPortChoice &port,
                  TCommandPortMap &ports);
