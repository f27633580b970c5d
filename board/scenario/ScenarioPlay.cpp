#include "board/scenario/ScenarioPlay.h"

#include "board/Eeprom.h"
#include "board/SerialFrame.h"

#include <cstdio>

namespace {

// Serial text as a scenario writes it: control characters as escapes.
std::string shown(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            out += escape;
        } else
            out += c;
    }
    return out + "\"";
}

std::string hex(unsigned value)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "0x%02X", value);
    return digits;
}

std::string hexList(const std::vector<std::uint8_t> &bytes)
{
    std::string list = "[";
    for (const std::uint8_t b : bytes)
        list += (list.size() > 1 ? ", " : "") + hex(b);
    return list + "]";
}

std::uint8_t portPins(Chip &chip, Port port)
{
    return port == Port::A ? chip.portA() : chip.portD();
}

bool pinLevel(Chip &chip, const step::ExpectPin &pin)
{
    return (portPins(chip, pin.port) >> pin.bit) & 1;
}

// Where the program's bytes live, read without touching a register.
std::uint8_t memoryByte(Chip &chip, std::uint16_t address)
{
    if (address < Chip::kRamSize)
        return chip.ram()[address];
    if (Eeprom::contains(address))
        return chip.eeprom().cells()[address - Eeprom::kBase];
    if (address >= Chip::kExternalBase)
        return chip.externalRam()[address - Chip::kExternalBase];
    return 0;
}

class Player {
public:
    Player(const Scenario &scenario, UnpacedBoard &board)
        : board_(board), deadline_(board.now() + scenario.timeoutCycles)
    {
    }

    // Whether the scenario goes on.
    bool play(const ScenarioStep &step)
    {
        step_ = &step;
        return std::visit([&](const auto &action) { return perform(action); }, step.action);
    }

    ScenarioOutcome outcome() { return {std::move(judgements_), board_.now()}; }

private:
    bool judge(const std::string &what, bool held, const std::string &expected, const std::string &seen)
    {
        judgements_.push_back({step_->line, step_->kind + what, held, expected, seen, board_.now()});
        return held;
    }

    // The scenario's time-out ends any step that would run past it.
    bool runFor(std::uint64_t cycles)
    {
        const std::uint64_t until = board_.now() + cycles;
        board_.runTo(std::min(until, deadline_));
        return until <= deadline_ ||
               judge("", false, "to end within the scenario's time-out", "the time-out passed");
    }

    // A wait's own time-out, within the scenario's.
    std::uint64_t waitDeadline(const std::optional<std::uint64_t> &timeout) const
    {
        return timeout ? std::min(deadline_, board_.now() + *timeout) : deadline_;
    }

    bool perform(const step::WaitSerial &wait)
    {
        const std::uint64_t until = waitDeadline(wait.timeout);
        std::size_t found = std::string::npos;
        const bool arrived = board_.runUntil(
            [&] { return (found = board_.received().find(wait.text, serialMark_)) != std::string::npos; }, until);
        const std::string seen = board_.received().substr(std::min(serialMark_, board_.received().size()));
        if (arrived)
            serialMark_ = found + wait.text.size();
        return judge(" " + shown(wait.text), arrived, shown(wait.text), arrived ? shown(wait.text) : shown(seen));
    }
    bool perform(const step::SendSerial &send)
    {
        board_.send(send.text);
        return true;
    }
    bool perform(const step::SetAdc &adc)
    {
        board_.board().chip().analog().setInput(adc.channel, adc.value);
        return true;
    }
    bool perform(const step::Delay &delay) { return runFor(delay.cycles); }
    bool perform(const step::ExpectPin &pin)
    {
        const bool level = pinLevel(board_.board().chip(), pin);
        return judge(" " + pin.name, level == pin.value, pin.value ? "1" : "0", level ? "1" : "0");
    }
    bool perform(const step::WaitPin &wait)
    {
        Chip &chip = board_.board().chip();
        const bool reached =
            board_.runUntil([&] { return pinLevel(chip, wait.pin) == wait.pin.value; }, waitDeadline(wait.timeout));
        const std::string expected = wait.pin.value ? "1" : "0";
        return judge(" " + wait.pin.name, reached, expected, reached ? expected : wait.pin.value ? "0" : "1");
    }
    bool perform(const step::ExpectPort &port)
    {
        const std::uint8_t pins = portPins(board_.board().chip(), port.port);
        const std::string name = std::string(" ") + static_cast<char>(port.port);
        return judge(name, (pins & port.mask) == (port.value & port.mask),
                     hex(port.value & port.mask) + " under mask " + hex(port.mask), hex(pins & port.mask));
    }
    bool perform(const step::ExpectMemory &memory)
    {
        std::vector<std::uint8_t> seen;
        for (std::size_t i = 0; i < memory.bytes.size(); ++i)
            seen.push_back(memoryByte(board_.board().chip(), static_cast<std::uint16_t>(memory.address + i)));
        return judge(" " + hex(memory.address), seen == memory.bytes, hexList(memory.bytes), hexList(seen));
    }
    bool perform(const step::ExpectSerial &serial)
    {
        return judge("", board_.received() == serial.text, shown(serial.text), shown(board_.received()));
    }
    bool perform(const step::Reset &)
    {
        board_.reset();
        return true;
    }
    bool perform(const step::PowerUp &)
    {
        board_.powerUp();
        return true;
    }

    UnpacedBoard &board_;
    const std::uint64_t deadline_;
    const ScenarioStep *step_ = nullptr;
    std::size_t serialMark_ = 0;
    std::vector<Judgement> judgements_;
};

} // namespace

ScenarioOutcome playScenario(const Scenario &scenario, UnpacedBoard &board)
{
    Player player(scenario, board);
    for (const ScenarioStep &step : scenario.steps)
        if (!player.play(step))
            break;
    return player.outcome();
}

std::string boardTime(std::uint64_t cycle)
{
    char text[64];
    std::snprintf(text, sizeof text, "at board time %.6f s (cycle %llu)", static_cast<double>(cycle) / kEClockHz,
                  static_cast<unsigned long long>(cycle));
    return text;
}

std::string failureText(const Judgement &judgement)
{
    return judgement.step + ": expected " + judgement.expected + ", seen " + judgement.seen + ", " +
           boardTime(judgement.cycle);
}
