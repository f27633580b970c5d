#include "base/OpenForReading.h"

#include <fcntl.h>

int openForReading(const std::string &path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
