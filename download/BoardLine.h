#pragma once
// The port as a download phase talks through it: every byte passes here, with the step it
// belongs to (DownloadStep.h), which the phase moves on as it goes. So the byte transcript,
// when one is kept, gets each byte with its step, and whatever ends the step (a wrong answer,
// a failure of the port, a stop) finds it as it stood.
#include "download/DownloadStep.h"
#include "download/FailureCause.h"
#include "link/ByteTranscript.h"
#include "link/CommCode.h"

#include <chrono>
#include <cstdint>
#include <optional>

class TBoardLine {
public:
    TBoardLine(TCommCode &port, ByteTranscript *transcript, TDownloadStep step)
        : port_(port), transcript_(transcript), step_(std::move(step))
    {
    }

    // The bytes from now on belong to this step; the phase moves it on through the reference.
    template <class TStep>
    TStep &Enter(TStep step)
    {
        step_ = std::move(step);
        stepName_ = StepName(step_);
        return std::get<TStep>(step_);
    }
    const TDownloadStep &Step() const { return step_; }

    void Send(std::uint8_t value);
    void SendWord(std::uint16_t word);  // high byte first
    // What TCommCode::ReadByte gives: nothing when no byte came within the port's time-out.
    std::optional<std::uint8_t> Read();
    // The same, waiting up to `within` instead of the port's time-out.
    std::optional<std::uint8_t> Read(std::chrono::milliseconds within);
    // Drops what the board still sends, at most `most` bytes, and returns once nothing has come
    // for `quiet`: what a failed exchange left on its way must not pass for the next answer.
    void DropUntilQuiet(std::chrono::milliseconds quiet, int most);
    // How long one character occupies the line now: the rate changes when the fast lane moves it.
    std::chrono::nanoseconds CharacterTime() const { return port_.CharacterTime(); }

    // The step as it stands, ended by the board's answer (nothing: none within the time-out) to
    // a question with an `expected` answer, or with none (any answer would have done)...
    TFailureCause WrongAnswer(std::optional<std::uint8_t> expected, std::optional<std::uint8_t> received) const;
    // ...by a failure of the port, in its words and the system's...
    TFailureCause PortFailure(const ECom &failure) const;
    // ...or by a stop request.
    TFailureCause Stopped(const EStopped &stop) const;

private:
    TCommCode &port_;
    ByteTranscript *transcript_;
    TDownloadStep step_;
    std::string stepName_ = StepName(step_);
};
