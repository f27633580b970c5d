#include "image/TextFileReader.h"

#include "base/Exception.h"
#include "base/OpenForReading.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

static EInOutError systemFailure(const std::string &what, const std::string &fileName)
{
    const std::string reason = std::strerror(errno);
    return EInOutError(what + " " + fileName + ": " + reason, reason);
}

TextFileReader::TextFileReader(const std::string &fileName)
    : fileName_(fileName), fd_(openForReading(fileName))
{
    if (!fd_.valid())
        throw systemFailure("Cannot open", fileName);
}

bool TextFileReader::Refill()
{
    if (physicalEnd_)
        return true;
    ssize_t n;
    do
        n = ::read(fd_.get(), buffer_, BufferSize);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw systemFailure("Cannot read", fileName_);
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    physicalEnd_ = n == 0;
    return physicalEnd_ || buffer_[0] == CtrlZ;
}
