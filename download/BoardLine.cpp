#include "download/BoardLine.h"

void TBoardLine::Send(std::uint8_t value)
{
    port_.WriteByte(value);
    if (transcript_)
        transcript_->recordNow(ByteTranscript::HostToBoard, value, stepName_);
}

void TBoardLine::SendWord(std::uint16_t word)
{
    Send(static_cast<std::uint8_t>(word >> 8));
    Send(static_cast<std::uint8_t>(word & 0xFF));
}

std::optional<std::uint8_t> TBoardLine::Read()
{
    return Read(std::chrono::milliseconds(port_.Timeout));
}

std::optional<std::uint8_t> TBoardLine::Read(std::chrono::milliseconds within)
{
    const auto value = port_.ReadByte(within);
    if (transcript_ && value)
        transcript_->recordNow(ByteTranscript::BoardToHost, *value, stepName_);
    return value;
}

void TBoardLine::DropUntilQuiet(std::chrono::milliseconds quiet, int most)
{
    for (int dropped = 0; dropped < most && Read(quiet); ++dropped) {
    }
}

TFailureCause TBoardLine::WrongAnswer(std::optional<std::uint8_t> expected, std::optional<std::uint8_t> received) const
{
    return {step_, TWrongAnswer{expected, received, port_.Timeout}};
}

TFailureCause TBoardLine::PortFailure(const ECom &failure) const
{
    return {step_, TPortFailure{failure.Detailed(), failure.DeviceGone()}};
}

TFailureCause TBoardLine::Stopped(const EStopped &stop) const
{
    return {step_, TStopped{stop.Unsent()}};
}
