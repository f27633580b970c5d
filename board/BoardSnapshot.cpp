#include "board/BoardSnapshot.h"

namespace {

template <typename Bytes>
std::string hexString(const Bytes &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

} // namespace

std::string snapshotToJson(const BoardSnapshot &snapshot)
{
    const std::array<std::uint8_t, 1> config{snapshot.config};
    return "{\"config\":\"" + hexString(config) + "\",\"mode\":\"" + snapshot.mode + "\",\"ram\":\"" +
           hexString(snapshot.ram) + "\",\"eeprom\":\"" + hexString(snapshot.eeprom) + "\",\"extram\":\"" +
           hexString(snapshot.extram) + "\"}\n";
}
