#include "image/TextFileReader.h"

#include "base/Exception.h"
#include "base/OpenForReading.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

static std::string systemReason(const std::string &what, const std::string &fileName)
{
    return what + " " + fileName + ": " + std::strerror(errno);
}

TextFileReader::TextFileReader(const std::string &fileName)
    : fileName_(fileName), fd_(openForReading(fileName))
{
    if (!fd_.valid())
        throw EInOutError(systemReason("Cannot open", fileName));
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
        throw EInOutError(systemReason("Cannot read", fileName_));
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    physicalEnd_ = n == 0;
    return physicalEnd_ || buffer_[0] == CtrlZ;
}
