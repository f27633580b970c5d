#pragma once
// What `quillon-cli ports` says about the device of a COM port: whether it is there and
// whether a download could open it now, with the reason when not. Each platform judges a
// device the way its serial port opens one (link/posix/, link/win32/).
#include <string>

std::string describePortDevice(const std::string &device);
