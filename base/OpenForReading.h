#pragma once
// Opening a file for reading by its name in UTF-8: the one step of reading a file that differs
// between systems. The result is a C runtime file descriptor for read() and close(), or -1
// with errno saying why.
#include <string>

int openForReading(const std::string &path);
