// libFuzzer target for the S-record reader: the first byte picks the level (one line for
// ParseS19Line, or a whole file for S19Load), the rest is the input. Whatever the input,
// the reader may only raise its own errors, and the image must keep its invariant.
#include "image/S19Reader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void checkInvariant(const T64k &mem)
{
    for (int a = 0; a < T64k::Size; ++a)
        if (!mem.Used[a] && mem.Data[a] != 0)
            std::abort();
}

void loadAsFile(T64k &mem, const std::uint8_t *data, std::size_t size)
{
    static const int fd = ::memfd_create("s19-fuzz", 0);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    S19Load(mem, "/proc/self/fd/" + std::to_string(fd));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static auto mem = std::make_unique<T64k>();
    if (size == 0)
        return 0;
    const bool wholeFile = data[0] & 1;
    try {
        if (wholeFile) {
            loadAsFile(*mem, data + 1, size - 1);
        } else {
            mem->Clear();
            ParseS19Line(*mem, std::string(reinterpret_cast<const char *>(data + 1), std::min<std::size_t>(size - 1, 255)));
        }
    } catch (const ES19Error &) {
    } catch (const ERangeError &) {
    }
    checkInvariant(*mem);
    return 0;
}
