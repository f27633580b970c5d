#pragma once
// A record of every byte on a serial line, one line each, for a person to read or a bug report
// to carry:
//   <microseconds> <direction> <hex> [<step>]
// for example "2143512 host>board 3C config-read": the time since the record began, who sent
// the byte ("host>board" or "board>host"), the byte, and the step of the download it belongs
// to where the writer knows it. quillon-cli --log and quillon-board --trace both write it.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

class ByteTranscript {
public:
    static constexpr const char *HostToBoard = "host>board";
    static constexpr const char *BoardToHost = "board>host";

    // Creates or empties the file; EInOutError when that fails. The clock starts here.
    explicit ByteTranscript(const std::string &path);

    // One line at the given time since the start.
    void record(std::chrono::microseconds at, std::string_view what, std::uint8_t value, std::string_view step = {});
    // One line stamped with the time since the record began.
    void recordNow(std::string_view what, std::uint8_t value, std::string_view step = {});
    void flush() { file_.flush(); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::ofstream file_;
    std::chrono::steady_clock::time_point start_;
};

// One line of a transcript, without its line feed.
std::string transcriptLine(std::chrono::microseconds at, std::string_view what, std::uint8_t value,
                           std::string_view step = {});
