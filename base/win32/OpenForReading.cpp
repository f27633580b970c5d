#include "base/OpenForReading.h"

#include "base/win32/WideText.h"

#include <fcntl.h>
#include <io.h>

int openForReading(const std::string &path)
{
    // The wide call takes every character of the name; binary mode keeps the bytes as they are.
    return ::_wopen(widened(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
