#include "download/FastLane.h"

#include "download/BoardMemoryMap.h"
#include "download/PhasePort.h"
#include "download/PlainBlocks.h"
#include "download/ReadStream.h"
#include "link/monitor/HelperChecksum.h"
#include "link/monitor/HelperCode.h"
#include "image/AddressRuns.h"
#include "link/monitor/MonitorCode.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono;

// The stub waits this long for each byte of the proof; the host as long for each echo, which
// covers a USB adapter's latency many times over.
const milliseconds kProofWait = ceil<milliseconds>(MonitorCyclesTime(HelperProofWaitCycles));
// After a try failed, the host stays quiet this long after its last byte before it talks at
// 9600 baud again: by then the stub has given up (2 % for a slow clock, as the start-up wait).
const milliseconds kStubGivesUp = kProofWait * 102 / 100 + milliseconds(2);
// Bytes a failed try may leave on their way to the host, dropped before the next.
constexpr int kMostStrayBytes = 8;
// The longest a row segment of a burn takes: an erase and a programming for each of its cells.
const milliseconds kSegmentWait =
    ceil<milliseconds>(MonitorCyclesTime(2u * HelperRowBytes * (HelperPulseCycles + 200))) + milliseconds(200);
// The checksum's four bytes for a page come once the chip has summed it: a few milliseconds.
constexpr milliseconds kChecksumWait{200};
// The main part's checksum routine, which comes first in it.
constexpr int kChecksumBytes = HelperChecksumEnd - HelperOrigin;
// A page the chip did not confirm this often at one rate moves the line down.
constexpr int kFailuresAtARate = 2;

std::vector<std::uint8_t> proofPattern()
{
    return {std::uint8_t(HelperProofPattern >> 24), std::uint8_t(HelperProofPattern >> 16),
            std::uint8_t(HelperProofPattern >> 8), std::uint8_t(HelperProofPattern)};
}

void sendWrite(TBoardLine &line, std::uint16_t at, std::uint16_t count)
{
    line.Send(CmdWrite);
    line.SendWord(at);
    line.SendWord(count);
}

void sendCall(TBoardLine &line, std::uint16_t routine)
{
    line.Send(CmdCall);
    line.SendWord(routine);
}

// The parts of a run of addresses whose contents stay as they are while the read's checksum
// runs: not the register block, nor the free area and the stack, which the helper uses.
std::vector<std::pair<int, int>> steadyParts(const TAddressRun &run)
{
    const std::pair<int, int> changing[] = {{MonitorFreeFirst, 0x00FF}, {RegisterBlockFirst, RegisterBlockLast}};
    std::vector<std::pair<int, int>> parts{{run.First, run.Last}};
    for (const auto &[from, to] : changing) {
        std::vector<std::pair<int, int>> kept;
        for (const auto &[first, last] : parts) {
            if (first < from)
                kept.emplace_back(first, std::min(last, from - 1));
            if (last > to)
                kept.emplace_back(std::max(first, to + 1), last);
        }
        parts = kept;
    }
    return parts;
}

std::string rateText(std::uint32_t baud)
{
    return std::to_string(baud) + " baud";
}

}  // namespace

TFastLane::TFastLane(TCommCode &port, TBoardLine &line, const T64k &mem, const TDownloadOptions &options,
                     TDownloadView &view, TFastLaneWork work)
    : port_(port), line_(line), mem_(mem), view_(view),
      plan_(options.FastLane ? PlanFastLane(mem, work) : TFastLanePlan{}), burn_(work == TFastLaneWork::Burn),
      refusesAbove_(options.PortRefusesAbove)
{
}

std::uint16_t TFastLane::entry(std::uint16_t linkedAt) const
{
    return static_cast<std::uint16_t>(plan_.MainAt + linkedAt - HelperOrigin);
}

bool TFastLane::portTakes(std::uint32_t baud)
{
    if (refusesAbove_ != 0 && baud > refusesAbove_)
        return false;
    try {
        port_.SetSpeed(baud);
    } catch (const ECom &) {
        return false;  // the port keeps the rate it had
    }
    port_.SetSpeed(baud_ != 0 ? baud_ : kMonitorBaud);
    return true;
}

bool TFastLane::tryRate(const TFastRate &rate, TLineRate &report)
{
    // However a try fails, the stub gives up within its wait for a byte: the host stays quiet
    // until then, its port back at 9600 baud, and drops whatever came meanwhile.
    auto lastSentAt = steady_clock::now();
    const std::uint32_t from = baud_ != 0 ? baud_ : kMonitorBaud;
    const auto giveUp = [&](const std::string &why) {
        report.FallBacks.push_back(rateText(rate.Baud) + ": " + why);
        port_.SetSpeed(kMonitorBaud);
        baud_ = 0;
        std::this_thread::sleep_until(lastSentAt + kStubGivesUp);
        line_.DropUntilQuiet(milliseconds(0), kMostStrayBytes);
        return false;
    };
    sendCall(line_, HelperStubFirst);
    line_.Send(rate.BaudSetting);
    lastSentAt = steady_clock::now();
    // The stub echoes the BAUD value at the rate it runs at before it moves: every byte before
    // it has been taken at that rate.
    if (line_.Read() != rate.BaudSetting)
        return giveUp("no answer at " + rateText(from));
    port_.SetSpeed(rate.Baud);
    for (const std::uint8_t byte : proofPattern()) {
        line_.Send(byte);
        lastSentAt = steady_clock::now();
        const auto echo = line_.Read(kProofWait);
        if (echo != byte)
            return giveUp(echo ? "a wrong echo" : "no echo");
    }
    baud_ = rate.Baud;
    report.Baud = rate.Baud;
    return true;
}

void TFastLane::TryMoveLine()
{
    if (!plan_.Possible()) {
        view_.LineRate(TLineRate{kMonitorBaud, {plan_.Obstacle}});
        return;
    }
    TLineSpeed &step = line_.Enter(TLineSpeed{kFastRates[0].Baud});
    TLineRate report;
    // A rate the port refuses costs the line nothing: it is not tried.
    for (const TFastRate &rate : kFastRates) {
        if (portTakes(rate.Baud))
            rates_.push_back(rate);
        else
            report.FallBacks.push_back(rateText(rate.Baud) + ": the port refused it");
    }
    if (!rates_.empty()) {
        sendWrite(line_, HelperStubFirst, static_cast<std::uint16_t>(HelperStubCode.size()));
        for (const std::uint8_t byte : HelperStubCode)
            line_.Send(byte);
        // The main part's checksum routine goes at 9600 baud too, as the plain transfer writes
        // its blocks: it proves the rest of the main part written at the fast rate, which the
        // monitor's reads could not do safely on a line that garbles (a read's command byte
        // with one bit turned over is the write command).
        if (plan_.NeedsMain) {
            sendWrite(line_, plan_.MainAt, static_cast<std::uint16_t>(kChecksumBytes));
            for (int i = 0; i < kChecksumBytes; ++i)
                line_.Send(HelperMainCode[i]);
        }
        inPlace_ = true;
        for (const TFastRate &rate : rates_) {
            step.Baud = rate.Baud;
            if (tryRate(rate, report))
                break;
        }
        if (!Moved()) {
            // Left at 9600 baud: the helper goes, as the plain transfer would never have put it
            // there.
            writeZeros(HelperStubFirst, static_cast<int>(HelperStubCode.size()));
            if (plan_.NeedsMain)
                writeZeros(plan_.MainAt, kChecksumBytes);
            inPlace_ = false;
        }
    }
    view_.LineRate(report);
}

// Code written at the fast rate, after zeros that keep the frames after it in step should the
// line lose some of its bytes.
void TFastLane::writeCode(int at, const std::vector<std::uint8_t> &code)
{
    sendWrite(line_, static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(code.size()));
    for (const std::uint8_t byte : code)
        line_.Send(byte);
    for (int i = 0; i < kCodePadding; ++i)
        line_.Send(0x00);
}

// The code's bytes read back; whatever a misread left on its way is dropped when they differ.
// A read of the board, which is made of the monitor's reads, proves its checksum routine so.
bool TFastLane::codeConfirmed(int at, const std::vector<std::uint8_t> &code, int &stepAddress)
{
    bool same = true;
    {
        TReadStream reads(line_, stepAddress, [&](int address, std::optional<std::uint8_t> value) {
            same = same && value == code[address - at];
        });
        for (std::size_t i = 0; i < code.size(); ++i)
            reads.Ask(at + static_cast<int>(i));
        reads.Finish();
    }
    if (!same)
        line_.DropUntilQuiet(milliseconds(20), kMostStrayBytes);
    return same;
}

// The sums a checksum routine on the board sends for each page from `first` to `last`; a page
// whose sums do not come has none.
std::vector<PageChecksum> TFastLane::chipSums(std::uint16_t routine, int first, int last)
{
    sendCall(line_, routine);
    line_.SendWord(static_cast<std::uint16_t>(first));
    line_.SendWord(static_cast<std::uint16_t>(last - first + 1));
    std::vector<PageChecksum> pages;
    for (int page = first; page <= last; page = (page / HelperChecksumPage + 1) * HelperChecksumPage) {
        std::uint8_t reply[4];
        for (std::uint8_t &byte : reply) {
            const auto read = line_.Read(kChecksumWait);
            if (!read)
                return pages;
            byte = *read;
        }
        const int end = std::min(last + 1, (page / HelperChecksumPage + 1) * HelperChecksumPage);
        pages.push_back({static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(end - page),
                         static_cast<std::uint16_t>(reply[0] << 8 | reply[1]),
                         static_cast<std::uint16_t>(reply[2] << 8 | reply[3])});
    }
    return pages;
}

// The main part proved by the sums its checksum routine, written at 9600 baud, computes over
// the whole part.
bool TFastLane::mainConfirmed()
{
    line_.Enter(THelperWrite{plan_.MainAt});
    const int last = plan_.MainAt + plan_.MainBytes - 1;
    const auto ours =
        PageChecksums(plan_.MainAt, plan_.MainBytes, [&](std::uint16_t a) { return HelperMainCode[a - plan_.MainAt]; });
    if (chipSums(entry(HelperChecksumEntry), plan_.MainAt, last) == ours)
        return true;
    // Whatever a misread left on its way is dropped before the next try.
    line_.DropUntilQuiet(milliseconds(20), kMostStrayBytes);
    return false;
}

void TFastLane::loadMain()
{
    while (Moved() && !mainLoaded_) {
        line_.Enter(THelperWrite{plan_.MainAt});
        writeCode(plan_.MainAt + kChecksumBytes,
                  {HelperMainCode.begin() + kChecksumBytes, HelperMainCode.begin() + plan_.MainBytes});
        mainLoaded_ = mainConfirmed();
        if (!mainLoaded_) {
            ++failedAtRate_;
            if (++failures_[plan_.MainAt].first >= kFailuresAtARate)
                moveDown();
        }
    }
    if (mainLoaded_ && !stream_)
        stream_.emplace(line_, entry(HelperStreamEntry));
}

void TFastLane::SendBlocks(TBlocksSent &sent)
{
    if (Moved())
        loadMain();
    TBlockState block;
    for (int number = 1; block.NextBlock(mem_); ++number) {
        sendBlock(block, number, sent);
        sent.BlockEnded(block.End);
    }
    if (streaming_ && !stream_->End())
        throw EBoardAnswer(line_.WrongAnswer(HelperStreamDone, std::nullopt));
    streaming_ = false;
}

void TFastLane::sendBlock(const TBlockState &block, int number, TBlocksSent &sent)
{
    int from = block.Start;
    while (Moved()) {
        const auto wrong = streamBlock(block, from, number, sent);
        if (!wrong) {
            if (burn_)
                burnStaged(block, number, sent);
            return;
        }
        // A burn stages the whole block again: nothing of it was burned yet.
        from = burn_ ? block.Start : wrong->First;
        recover(TFailureCause{line_.Step(), *wrong});
    }
    confirmed_ = false;
    TBlockState rest = block;
    rest.Start = static_cast<std::uint16_t>(from);
    rest.Length = static_cast<std::uint16_t>(block.End - from + 1);
    SendPlainBlock(line_, mem_, burn_, rest, number, sent);
}

// The block's bytes from `from` on through the stream: into their place, or for a burn into the
// staging area. The step names the page that failed, as the message's address.
std::optional<TUnconfirmed> TFastLane::streamBlock(const TBlockState &block, int from, int number,
                                                    TBlocksSent &sent)
{
    if (!streaming_) {
        stream_->Start();
        streaming_ = true;
    }
    const int shift = burn_ ? plan_.StagingAt - block.Start : 0;
    const auto byteAt = [&](std::uint16_t a) { return mem_.GetByte(static_cast<std::uint16_t>(a - shift)); };
    if (burn_) {
        TEepromBlock &step = line_.Enter(TEepromBlock{number, block.Start, block.Length, from});
        auto wrong = stream_->Write(from + shift, block.End + shift, byteAt, [&](int a) { step.Address = a - shift; });
        if (wrong)
            step.Address = wrong->First -= shift;
        return wrong;
    }
    TRamBlock &step = line_.Enter(TRamBlock{number, block.Start, block.Length, from - block.Start});
    auto wrong = stream_->Write(from, block.End, byteAt, [&](int a) {
        step.Sent = a - block.Start + 1;
        sent.ByteSent(a);
    });
    if (wrong)
        step.Sent = wrong->First - block.Start;
    return wrong;
}

// The chip did not confirm a page: both sides back in step (or the transfer fails with the
// page's cause), the page sent again, and the line moved down when it failed twice at a rate.
void TFastLane::recover(const TFailureCause &cause)
{
    streaming_ = false;
    if (!stream_->End())
        throw EBoardAnswer(cause);
    // The same wrong sums twice: the line carried the page the same way both times, and the
    // memory there does not keep what it was given (no RAM at those addresses).
    const TUnconfirmed &page = std::get<TUnconfirmed>(cause.What);
    auto &[failures, chipSums] = failures_[page.First];
    if (page.Chip && chipSums && page.Chip->Sum == chipSums->Sum && page.Chip->SumOfSums == chipSums->SumOfSums)
        throw EBoardAnswer(cause);
    chipSums = page.Chip;
    view_.SentAgain(cause);
    ++failedAtRate_;
    if (++failures >= kFailuresAtARate)
        moveDown();
}

// The next slower rate the port takes, or else 9600 baud, where the helper stays in place until
// Leave and the blocks go on the plain way.
void TFastLane::moveDown()
{
    TLineRate report;
    report.DuringTransfer = true;
    report.FallBacks.push_back(std::to_string(failedAtRate_) + (failedAtRate_ == 1 ? " block" : " blocks") +
                               " failed at " + std::to_string(baud_));
    failedAtRate_ = 0;
    failures_.clear();
    const auto slower = std::find_if(rates_.begin(), rates_.end(), [&](const TFastRate &r) { return r.Baud < baud_; });
    bool moved = false;
    for (auto rate = slower; rate != rates_.end() && !moved; ++rate) {
        line_.Enter(TLineSpeed{rate->Baud});
        moved = tryRate(*rate, report);
    }
    if (!moved) {
        baud_ = 0;
        report.Baud = kMonitorBaud;
    }
    view_.LineRate(report);
}

// The block, staged and confirmed, burned by the helper, which reports each row segment: how
// many of its cells took their value.
void TFastLane::burnStaged(const TBlockState &block, int number, TBlocksSent &sent)
{
    if (!stream_->End())
        throw EBoardAnswer(line_.WrongAnswer(HelperStreamDone, std::nullopt));
    streaming_ = false;
    TEepromBlock &step = line_.Enter(TEepromBlock{number, block.Start, block.Length, block.Start, 0, true});
    sendCall(line_, entry(HelperBurnEntry));
    line_.SendWord(block.Start);
    line_.SendWord(block.Length);
    line_.SendWord(plan_.StagingAt);
    while (step.Address <= block.End) {
        const int segment = std::min(HelperRowBytes - step.Address % HelperRowBytes, block.End - step.Address + 1);
        const auto took = line_.Read(kSegmentWait);
        if (!took)
            throw EBoardAnswer(line_.WrongAnswer(mem_.GetByte(static_cast<std::uint16_t>(step.Address)), took));
        for (int i = 0; i < std::min<int>(*took, segment); ++i) {
            ++step.Burned;
            sent.ByteSent(step.Address + i);
        }
        if (*took < segment) {
            step.Address += *took;
            const auto at = static_cast<std::uint16_t>(step.Address);
            line_.Send(CmdRead);
            line_.SendWord(at);
            throw EBoardAnswer(line_.WrongAnswer(mem_.GetByte(at), line_.Read()));
        }
        step.Address += segment;
    }
}

void TFastLane::CheckRead(T64k &mem)
{
    if (!Moved())
        return;
    THelperWrite &code = line_.Enter(THelperWrite{HelperStubFirst});
    bool written = false;
    for (int attempt = 0; attempt < kFailuresAtARate && !written; ++attempt) {
        writeCode(HelperStubFirst, HelperReadSumsCode);
        written = codeConfirmed(HelperStubFirst, HelperReadSumsCode, code.Address);
    }
    if (!written)
        throw EBoardAnswer(line_.WrongAnswer(HelperReadSumsCode.front(), std::nullopt));
    TMemoryRead &step = line_.Enter(TMemoryRead{0, 0, mem.UsedCount()});
    const auto byteAt = [&](std::uint16_t a) { return mem.GetByte(a); };
    const auto readAgain = [&](const PageChecksum &page) {
        TReadStream reads(line_, step.Address, [&](int address, std::optional<std::uint8_t> value) {
            if (!value)
                throw EBoardAnswer(line_.WrongAnswer(std::nullopt, value));
            mem.SetByte(static_cast<std::uint16_t>(address), *value);
        });
        for (int a = page.first; a < page.first + page.count; ++a)
            reads.Ask(a);
        reads.Finish();
    };
    for (const TAddressRun &run : UsedRuns(mem)) {
        for (const auto &[first, last] : steadyParts(run)) {
            step.Address = first;
            const auto chip = chipSums(HelperReadSumsEntry, first, last);
            const auto ours = PageChecksums(static_cast<std::uint16_t>(first), last - first + 1, byteAt);
            for (std::size_t i = 0; i < ours.size(); ++i) {
                if (i < chip.size() && chip[i] == ours[i])
                    continue;
                // Garbled on its way here, or the sums were: the page once more, and its sums.
                const PageChecksum &page = ours[i];
                readAgain(page);
                const int pageLast = page.first + page.count - 1;
                const PageChecksum again = PageChecksums(page.first, page.count, byteAt).front();
                const auto chipAgain = chipSums(HelperReadSumsEntry, page.first, pageLast);
                if (!chipAgain.empty() && chipAgain.front() == again)
                    continue;
                step.Address = page.first;
                TUnconfirmed wrong{page.first, again.sum, again.sumOfSums, std::nullopt,
                                   static_cast<int>(kChecksumWait.count())};
                if (!chipAgain.empty())
                    wrong.Chip = TUnconfirmed::TSums{chipAgain.front().sum, chipAgain.front().sumOfSums};
                throw EBoardAnswer(TFailureCause{line_.Step(), wrong});
            }
        }
    }
}

void TFastLane::writeZeros(int first, int count)
{
    line_.Enter(THelperWrite{first});
    sendWrite(line_, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i)
        line_.Send(0x00);
}

void TFastLane::Leave()
{
    if (!inPlace_)
        return;
    if (mainLoaded_)
        writeZeros(plan_.MainAt, plan_.RoomBytes);
    // The variables, and the free area's last bytes, where a called routine's stack went deeper
    // than the monitor's own.
    writeZeros(HelperStubEnd, MonitorFreeLast + 1 - HelperStubEnd);
    writeZeros(HelperStubFirst, HelperSlowEntry - HelperStubFirst);
    // slow answers at the rate the line runs at once it has taken every byte before, then moves.
    line_.Enter(TLineSpeed{kMonitorBaud});
    sendCall(line_, HelperSlowEntry);
    const auto answer = line_.Read();
    if (answer != MonitorBaudSetting)
        throw EBoardAnswer(line_.WrongAnswer(MonitorBaudSetting, answer));
    port_.SetSpeed(kMonitorBaud);
    baud_ = 0;
    writeZeros(HelperSlowEntry, HelperStubEnd - HelperSlowEntry);
    inPlace_ = false;
}
