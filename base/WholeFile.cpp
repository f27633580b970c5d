// Reading a file as a whole, the same on every system once it is open (base/OpenForReading.h);
// replacing one differs and lives in base/posix/ and base/win32/.
#include "base/WholeFile.h"

#include "base/FileDescriptor.h"
#include "base/OpenForReading.h"

#include <cerrno>
#include <unistd.h>

std::optional<std::string> readWholeFile(const std::string &path)
{
    const FileDescriptor file(openForReading(path));
    if (!file.valid())
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}
