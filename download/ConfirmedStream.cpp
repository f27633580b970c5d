#include "download/ConfirmedStream.h"

#include "link/monitor/HelperChecksum.h"
#include "link/monitor/HelperFacts.h"
#include "link/monitor/MonitorCode.h"

#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

// A page's sums leave the chip as soon as it has the page's last byte; the last page's take
// the bytes still queued in the port, the sums' four characters and a USB adapter's latency.
constexpr milliseconds kReportWait{250};
// The chip gives up a frame once the line has been quiet this long (at the least).
const milliseconds kChipQuiet = ceil<milliseconds>(MonitorCyclesTime(HelperStreamQuietCycles));
// Bytes the chip may still send after a failure (the sums still queued, its answer), dropped.
constexpr int kMostStrayBytes = 64;

std::uint16_t wordOf(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The reports due, in the order of their pages, and the bytes of them come so far.
class TReports {
public:
    void Expect(const PageChecksum &page) { due_.push_back(page); }
    bool Due() const { return !due_.empty(); }

    // Takes one received byte; the page it showed to be wrong, when it completed a report.
    std::optional<TUnconfirmed> Take(std::uint8_t byte)
    {
        received_.push_back(byte);
        if (received_.size() < 4)
            return std::nullopt;
        const PageChecksum ours = due_.front();
        due_.pop_front();
        const std::uint16_t sum = wordOf(received_, 0);
        const std::uint16_t sumOfSums = wordOf(received_, 2);
        received_.clear();
        if (sum == ours.sum && sumOfSums == ours.sumOfSums)
            return std::nullopt;
        return TUnconfirmed{ours.first, ours.sum, ours.sumOfSums, TUnconfirmed::TSums{sum, sumOfSums}, 0};
    }
    // The oldest page still due, when its report did not come in time.
    TUnconfirmed Missing() const
    {
        const PageChecksum &ours = due_.front();
        return TUnconfirmed{ours.first, ours.sum, ours.sumOfSums, std::nullopt, static_cast<int>(kReportWait.count())};
    }

private:
    std::deque<PageChecksum> due_;
    std::vector<std::uint8_t> received_;
};

}  // namespace

void TConfirmedStream::Start()
{
    failed_ = false;
    line_.Send(CmdCall);
    line_.SendWord(entry_);
}

std::optional<TUnconfirmed> TConfirmedStream::Write(int first, int last,
                                                    const std::function<std::uint8_t(std::uint16_t)> &byteAt,
                                                    const std::function<void(int)> &handed)
{
    const auto count = static_cast<std::uint16_t>(last - first + 1);
    line_.SendWord(static_cast<std::uint16_t>(first));
    line_.SendWord(count);
    line_.SendWord(static_cast<std::uint16_t>(~(first + count)));
    TReports reports;
    PageChecksum page;
    for (int a = first; a <= last; ++a) {
        const std::uint8_t byte = byteAt(static_cast<std::uint16_t>(a));
        line_.Send(byte);
        handed(a);
        if (page.count == 0)
            page.first = static_cast<std::uint16_t>(a);
        page.sum = static_cast<std::uint16_t>(page.sum + byte);
        page.sumOfSums = static_cast<std::uint16_t>(page.sumOfSums + page.sum);
        ++page.count;
        if (a != last && (a + 1) % HelperChecksumPage != 0)
            continue;
        reports.Expect(page);
        page = {};
        // The reports that are in by now, without waiting for any.
        while (const auto byte = line_.Read(milliseconds(0)))
            if (auto wrong = reports.Take(*byte)) {
                failed_ = true;
                return wrong;
            }
    }
    while (reports.Due()) {
        const auto byte = line_.Read(kReportWait);
        std::optional<TUnconfirmed> wrong = byte ? reports.Take(*byte) : reports.Missing();
        if (wrong) {
            failed_ = true;
            return wrong;
        }
    }
    return std::nullopt;
}

bool TConfirmedStream::End()
{
    if (failed_) {
        // The bytes still queued in the port, then the chip's quiet wait, with room for a slow
        // clock and the passes that send a byte of the sums.
        const auto queued = line_.CharacterTime() * TCommCode::OutputQueueBytes;
        std::this_thread::sleep_for(queued + kChipQuiet * 5 / 4 + milliseconds(10));
        line_.DropUntilQuiet(milliseconds(20), kMostStrayBytes);
    }
    // A frame of zeros and its check: in the monitor's command loop, bytes it drops.
    line_.SendWord(0);
    line_.SendWord(0);
    line_.SendWord(0xFFFF);
    failed_ = false;
    return line_.Read(kReportWait) == HelperStreamDone;
}
