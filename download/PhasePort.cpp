#include "download/PhasePort.h"

#include "download/EDownload.h"

namespace {
constexpr std::uint8_t kByteSize = 8;
constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOneStopBit = 0;
}  // namespace

void OpenPhasePort(TCommCode &port, const TPortChoice &choice, std::uint16_t baud)
{
    try {
        std::visit([&](const auto &where) { port.Open(where, baud, kByteSize, kNoParity, kOneStopBit); }, choice);
    } catch (const ECom &) {
        throw EDownload(kCannotOpenPort);
    }
}
