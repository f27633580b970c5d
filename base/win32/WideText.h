#pragma once
// Text crosses into the Windows API as UTF-16 and comes back as UTF-8: inside, the program
// keeps every string in UTF-8, so that names outside the ANSI code page survive the trip.
#include <string>
#include <string_view>

std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);
// The system's own words for an error code of GetLastError().
std::string systemErrorText(unsigned long error);
