#include "board/UnpacedRun.h"

#include "base/FileDescriptor.h"
#include "base/Exception.h"
#include "base/WholeFile.h"
#include "board/NonVolatileState.h"
#include "board/ProgramLoad.h"
#include "board/UnpacedBoard.h"
#include "board/scenario/JunitReport.h"
#include "board/scenario/ScenarioPlay.h"

#include <csignal>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/signalfd.h>

namespace {

// Board time between two looks at the signals and at what the program sent: 10 ms.
constexpr std::uint64_t kLookEvery = kEClockHz / 100;

// A descriptor that becomes readable on SIGINT or SIGTERM, which no longer end the process.
FileDescriptor endSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    return FileDescriptor(signalfd(-1, &ending, SFD_CLOEXEC));
}

bool signalled(const FileDescriptor &signals)
{
    pollfd fd{signals.get(), POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

void showUntilSignalled(UnpacedBoard &unpaced)
{
    const FileDescriptor signals = endSignals();
    std::size_t shown = 0;
    while (!signalled(signals)) {
        unpaced.runTo(unpaced.now() + kLookEvery);
        const std::string &received = unpaced.received();
        if (received.size() > shown) {
            std::cout.write(received.data() + shown, static_cast<std::streamsize>(received.size() - shown));
            std::cout.flush();
            shown = received.size();
        }
    }
}

int playScenarioFile(const BoardCommandLine &line, UnpacedBoard &unpaced)
{
    const auto yaml = readWholeFile(line.scenarioPath);
    if (!yaml || yaml->empty())
        throw EInOutError("cannot read scenario " + line.scenarioPath);
    Scenario scenario;
    try {
        scenario = parseScenario(*yaml);
    } catch (const ScenarioSyntaxError &error) {
        std::cerr << "quillon-board: " << line.scenarioPath << ":" << error.what() << std::endl;
        return kScenarioUnreadable;
    }
    const ScenarioOutcome outcome = playScenario(scenario, unpaced);
    if (!line.junitPath.empty())
        replaceFile(line.junitPath, junitReport(scenario.name, line.scenarioPath, outcome));
    if (!outcome.passed()) {
        const Judgement &failed = outcome.judgements.back();
        std::cerr << "quillon-board: " << line.scenarioPath << ":" << failed.line << ": " << failureText(failed)
                  << std::endl;
        return kScenarioFailed;
    }
    std::cout << "scenario '" << scenario.name << "': " << outcome.judgements.size() << " expectations held, ended "
              << boardTime(outcome.endCycle) << std::endl;
    return kScenarioHeld;
}

} // namespace

int runUnpaced(const BoardCommandLine &line)
{
    const auto image = readProgram(line.programPath);
    Board board(line.board);
    loadProgram(board, *image, programConfig(*image, line.config));
    board.powerUp();
    std::optional<PinWaveform> waveform;
    if (!line.vcdPath.empty())
        waveform.emplace(line.vcdPath, board.chip().portA(), board.chip().portD());
    UnpacedBoard unpaced(board, waveform ? &*waveform : nullptr);
    if (!line.scenarioPath.empty())
        return playScenarioFile(line, unpaced);
    showUntilSignalled(unpaced);
    return 0;
}
