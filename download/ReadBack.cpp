#include "download/ReadBack.h"

#include "download/EDownload.h"
#include "download/GaugeStep.h"
#include "download/NextBlock.h"
#include "download/ReadStream.h"

#include <cstdio>
#include <optional>

namespace {

struct TDifference {
    int address;
    std::uint8_t sent;
    std::uint8_t read;
};

// Each answer against the image: a missing one ends the read-back at once; the first that
// differs is kept, the others counted, for the message once all are in.
class TComparison {
public:
    TComparison(TBoardLine &line, const T64k &mem, TVerification &step) : line_(line), mem_(mem), step_(step) {}

    void Answered(int address, std::optional<std::uint8_t> read)
    {
        const std::uint8_t sent = mem_.GetByte(static_cast<std::uint16_t>(address));
        if (!read)
            throw EBoardAnswer(line_.WrongAnswer(sent, read));
        ++step_.ReadBack;
        if (*read == sent)
            return;
        if (first_)
            ++others_;
        else
            first_ = TDifference{address, sent, *read};
    }

    void Judge()
    {
        if (!first_)
            return;
        step_.Address = first_->address;
        const TFailureCause cause = line_.WrongAnswer(first_->sent, first_->read);
        char message[96];
        std::snprintf(message, sizeof message, "Verify failed at 0x%.4X: sent %.2X, read %.2X\r", first_->address,
                      first_->sent, first_->read);
        const std::string others = others_ == 0   ? "No other byte differs."
                                   : others_ == 1 ? "1 other byte differs."
                                                  : std::to_string(others_) + " other bytes differ.";
        throw EDownload(message + others, cause);
    }

private:
    TBoardLine &line_;
    const T64k &mem_;
    TVerification &step_;
    std::optional<TDifference> first_;
    int others_ = 0;
};

}  // namespace

void ReadBack(TBoardLine &line, TProgressGauge &gauge, const T64k &mem, int sent)
{
    TVerification &step = line.Enter(TVerification{0, 0, sent});
    gauge.SetPosition(0);
    gauge.SetMax(sent);
    TComparison comparison(line, mem, step);
    TReadStream stream(line, step.Address,
                       [&](int address, std::optional<std::uint8_t> read) { comparison.Answered(address, read); });
    TBlockState block;
    int asked = 0;
    while (block.NextBlock(mem)) {
        for (int a = block.Start; a <= block.End; ++a) {
            stream.Ask(a);
            if (++asked % kGaugeStep == 0)
                gauge.SetPosition(asked);
        }
    }
    gauge.SetPosition(asked);
    stream.Finish();
    comparison.Judge();
}
