#include "cli/TerminalGauge.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 40;
constexpr int kRateWidth = 26;  // "  99999 B/s  9999:59 left"
// The rate means something only once this much time has passed.
constexpr std::chrono::milliseconds kFirstRate{250};

std::string rateAndTimeLeft(int position, int max, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (elapsed < kFirstRate || position <= 0)
        return {};
    const double rate = position / seconds;
    const int left = static_cast<int>((max - position) / rate + 0.5);
    char text[48];
    std::snprintf(text, sizeof text, "  %.0f B/s  %d:%02d left", rate, left / 60, left % 60);
    return text;
}

}  // namespace

void TTerminalGauge::SetMax(int max)
{
    max_ = max;
}

void TTerminalGauge::SetPosition(int position)
{
    const auto now = std::chrono::steady_clock::now();
    if (position == 0 || started_ == std::chrono::steady_clock::time_point{})
        started_ = now;
    // A bar at 0 would only stand in the way of what the command prints before it moves.
    if (!isatty(STDERR_FILENO) || max_ <= 0 || position == 0)
        return;
    const int filled = std::clamp(position * kBarWidth / max_, 0, kBarWidth);
    // The rate and time left are padded to their widest: a shorter one must not leave old
    // digits behind. (Spaces rather than an escape sequence, which a Windows console shows as
    // it stands unless a program turns its terminal processing on.)
    std::fprintf(stderr, "\r%-8s [%s%s] %d/%d%-*s", label_, std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, '.').c_str(), position, max_, kRateWidth,
                 rateAndTimeLeft(position, max_, now - started_).c_str());
    drawn_ = true;
}

void TTerminalGauge::Finish()
{
    if (drawn_)
        std::fputc('\n', stderr);
    drawn_ = false;
}
