#include "download/tests/ScriptedPeer.h"

#include <algorithm>

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {
// How often the player looks at its stop flag when the host is quiet.
constexpr int kPollMilliseconds = 5;

unsigned baudOf(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B9600: return 9600;
    default: return 0;
    }
}

void writeAll(int fd, const TBytes &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the line is gone; the host finds out for itself
        done += static_cast<std::size_t>(n);
    }
}
}  // namespace

TConversation &TConversation::Host(const TBytes &bytes)
{
    hostBytes_.insert(hostBytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

TConversation &TConversation::Board(const TBytes &bytes)
{
    replies_.push_back({hostBytes_.size(), bytes});
    return *this;
}

TConversation &TConversation::HangUp()
{
    replies_.push_back({hostBytes_.size(), {}, true});
    return *this;
}

TBytes TConversation::HostBytesUpTo(std::size_t count) const
{
    return TBytes(hostBytes_.begin(), hostBytes_.begin() + std::min(count, hostBytes_.size()));
}

TScriptedPeer::TScriptedPeer()
{
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    devicePath_ = name;
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
}

TScriptedPeer::~TScriptedPeer()
{
    if (player_.joinable())
        Finish();
    ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void TScriptedPeer::Play(const TConversation &conversation)
{
    player_ = std::thread(&TScriptedPeer::run, this, conversation.Replies());
}

void TScriptedPeer::SendNow(const TBytes &bytes)
{
    writeAll(master_, bytes);
}

// On Linux the master reports the settings the host made on the slave.
unsigned TScriptedPeer::hostLineSpeed() const
{
    termios line{};
    return ::tcgetattr(master_, &line) == 0 ? baudOf(::cfgetospeed(&line)) : 0;
}

TBytes TScriptedPeer::Finish()
{
    stop_ = true;
    if (player_.joinable())
        player_.join();
    return received_;
}

void TScriptedPeer::run(std::vector<TConversation::Reply> replies)
{
    std::size_t nextReply = 0;
    bool draining = false;
    while (master_ >= 0) {
        // Whatever the host wrote before it returned is already readable here, so one last
        // look after the stop request collects all of it.
        if (stop_)
            draining = true;
        pollfd fd{master_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, draining ? 0 : kPollMilliseconds);
        if (ready > 0 && (fd.revents & POLLIN)) {
            std::uint8_t buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0 && received_.empty())
                firstHostByteAt_ = std::chrono::steady_clock::now();
            if (n > 0) {
                received_.insert(received_.end(), buffer, buffer + n);
                hostByteSpeeds_.insert(hostByteSpeeds_.end(), static_cast<std::size_t>(n), hostLineSpeed());
            }
        } else if (draining) {
            return;
        }
        while (master_ >= 0 && nextReply < replies.size() && replies[nextReply].afterHostBytes <= received_.size()) {
            const TConversation::Reply &reply = replies[nextReply++];
            writeAll(master_, reply.bytes);
            if (reply.hangUp) {
                ::close(master_);
                master_ = -1;
            }
        }
    }
}
