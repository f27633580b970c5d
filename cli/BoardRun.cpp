/*
 * Carries one board command from its arguments to its exit code. runOnBoard settles the port and
 * the settings, builds the view, asks the checks that may refuse, and hands view and options to
 * run.work. The view is the shared record: what the work told it is what report prints on the
 * terminal and printJson puts into the JSON object, so both run after the work and after
 * run.finish. An exception from any of these steps ends in one catch block, which prints it and
 * picks the exit code.
 */
#include "cli/BoardRun.h"

#include "cli/ConsolePort.h"
#include "cli/PortArgument.h"
#include "cli/PortReport.h"
#include "cli/StopSignals.h"
#include "download/ConfigText.h"
#include "cli/StoredSettings.h"
#include "download/PhasePort.h"
#include "link/ByteTranscript.h"
#include "link/CommCode.h"
#include "settings/DownloadSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A seam for the tests: the command takes the port to refuse every rate above this one, as a
// port whose driver cannot set them would.
constexpr char kPortRefusesAboveVariable[] = "QUILLON_PORT_REFUSES_ABOVE";

// Gives 0 when the variable is unset, and also when its text does not begin with a number, since
// strtoul then converts nothing.
std::uint32_t portRefusesAbove()
{
    const char *value = std::getenv(kPortRefusesAboveVariable);
    return value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : 0;
}

const char *outcomeName(TDownloadOutcome outcome)
{
    switch (outcome) {
    case TDownloadOutcome::Downloaded: return "done";
    case TDownloadOutcome::Failed: return "failed";
    case TDownloadOutcome::NotSent: return "not-sent";
    case TDownloadOutcome::Interrupted: return "interrupted";
    case TDownloadOutcome::Cancelled: return "cancelled";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; such a
    // value would get an empty name here.
    return "";
}

// to_string promotes the byte to int, so it comes out as a decimal number and not a character:
// 0x0D gives 13.
std::string byteOrNull(std::optional<std::uint8_t> value)
{
    return value ? std::to_string(*value) : "null";
}

// The step, text and address come first for every cause; the fields after them depend on which
// alternative cause.What holds.
std::string causeJson(const TFailureCause &cause)
{
    TJsonObject json;
    json.String("step", StepName(cause.Step)).String("text", cause.Text());
    const auto address = StepAddress(cause.Step);
    json.Number("address", address ? std::optional<std::int64_t>(*address) : std::nullopt);
    if (const auto *answer = std::get_if<TWrongAnswer>(&cause.What)) {
        json.Raw("expected", byteOrNull(answer->Expected)).Raw("received", byteOrNull(answer->Received));
        // A timeout is given only when no byte came; a wrong byte that did arrive is told by
        // "received" alone.
        if (!answer->Received)
            json.Number("timeoutMs", answer->TimeoutMs);
    } else if (const auto *failure = std::get_if<TPortFailure>(&cause.What)) {
        json.String("portError", failure->Error);
    } else if (const auto *page = std::get_if<TUnconfirmed>(&cause.What)) {
        // Two sums as a JSON array in decimal: 258 and 1027 give [258, 1027].
        const auto pair = [](std::uint16_t sum, std::uint16_t sumOfSums) {
            return "[" + std::to_string(sum) + ", " + std::to_string(sumOfSums) + "]";
        };
        json.Number("page", page->First).Raw("sums", pair(page->Sum, page->SumOfSums));
        json.Raw("chipSums", page->Chip ? pair(page->Chip->Sum, page->Chip->SumOfSums) : "null");
        if (!page->Chip)
            json.Number("timeoutMs", page->TimeoutMs);
    } else {
        // The last branch takes whatever is left to be TStopped. Another alternative in the
        // variant needs a branch of its own above, or std::get throws here.
        json.Bool("stopped", true).Number("unsent", std::get<TStopped>(cause.What).Unsent);
    }
    return json.Text();
}

// A length above 1 means that an element already follows the bracket, so a comma is due. No texts
// at all give [].
std::string stringsJson(const std::vector<std::string> &texts)
{
    std::string json = "[";
    for (const std::string &text : texts)
        json += (json.size() > 1 ? ", " : "") + jsonString(text);
    return json + "]";
}

// The rate the bytes went at: the fast lane's, or 9600 baud with why not faster; 9600 baud by the
// plain protocol once the monitor answered; none before that.
std::string lineJson(const TCliView &view)
{
    const auto &rate = view.LineRateUsed();
    const bool monitorReached = view.MonitorPhase() > TCliView::Clock::duration::zero();
    TJsonObject json;
    json.Number("baud", rate ? std::optional<std::int64_t>(rate->Baud)
                             : monitorReached ? std::optional<std::int64_t>(kMonitorBaud) : std::nullopt);
    json.Bool("fastLane", !view.Plain());
    json.Raw("fallBacks", stringsJson(rate ? rate->FallBacks : std::vector<std::string>()));
    return json.Text();
}

// Writes the object as a single line on stdout. "rate", "verifiedBy" and "cause" are there in
// every case, as null when there is nothing to tell, while "problems" and "log" appear only when
// they apply.
void printJson(const TBoardRun &run, const TCliView &view, TDownloadOutcome outcome, const TPortChoice &port,
               TCommandPortMap &ports, const ByteTranscript *transcript)
{
    const bool done = outcome == TDownloadOutcome::Downloaded;
    TJsonObject json;
    json.String("command", run.command).String("outcome", outcomeName(outcome));
    json.String("message", outcome == TDownloadOutcome::Interrupted ? "Interrupted" : view.Message());
    json.String("port", PortChoiceText(port, ports));
    if (run.json)
        run.json(view, json);
    json.Number("bytes", view.Bytes());
    const double onTheLine = std::chrono::duration<double>(view.OnTheLine()).count();
    const double monitorPhase = std::chrono::duration<double>(view.MonitorPhase()).count();
    json.Decimal("seconds", onTheLine);
    // Bytes per second over the monitor phase: 2048 bytes in 4 s give 512. The test for more than
    // zero also keeps the division from a zero time.
    if (done && monitorPhase > 0)
        json.Decimal("rate", view.Bytes() / monitorPhase);
    else
        json.Null("rate");
    // Tied to the final outcome: when run.finish fails after a verified transfer, the outcome is
    // Failed and this says false.
    json.Bool("verified", done && view.VerifiedBy().has_value());
    if (done && view.VerifiedBy())
        json.String("verifiedBy", *view.VerifiedBy() == TVerifiedBy::ChipChecksums ? "chip-checksums" : "read-back");
    else
        json.Null("verifiedBy");
    json.Raw("line", lineJson(view));
    // "wanted" is null for a command that does not program CONFIG, whatever the view holds.
    json.Raw("config", TJsonObject()
                           .Raw("wanted", byteOrNull(run.wantsConfig ? view.WantedConfig() : std::nullopt))
                           .Raw("read", byteOrNull(view.ConfigRead()))
                           .Raw("written", byteOrNull(view.ConfigWritten()))
                           .Text());
    json.Raw("cause", view.Cause() ? causeJson(*view.Cause()) : "null");
    // RefusedFor holds the file's problems or the hazards of a CONFIG value, whichever stopped the
    // sending.
    if (outcome == TDownloadOutcome::NotSent)
        json.Raw("problems", stringsJson(view.RefusedFor()));
    if (transcript)
        json.String("log", transcript->path());
    std::printf("%s\n", json.Text().c_str());
}

// The outcome on the terminal: success with the view's output (stdout, or stderr with --json),
// with a warning when another process has the port open too; a failure on stderr with what lies
// under it (for a port that would not open, what stands in the way and what to do about it) and
// where the transcript is; a stop the same way, as "Interrupted"; a refused image with its problems.
int report(const TCliView &view, TDownloadOutcome outcome, const ByteTranscript *transcript, const TPortChoice &port,
           TCommandPortMap &ports)
{
    if (outcome == TDownloadOutcome::Downloaded) {
        std::fprintf(view.Out(), "%s\n", view.Message().c_str());
        if (const std::string note = alsoOpenNote(port, ports); !note.empty())
            std::fprintf(view.Out(), "Warning: %s.\n", note.c_str());
        return kExitDone;
    }
    // A refused CONFIG and a refused file share the outcome NotSent, so this test has to come
    // before the general one, which would present the hazards as problems of the file.
    if (outcome == TDownloadOutcome::NotSent && view.RefusedConfig()) {
        std::fprintf(stderr, "Not sent: CONFIG %02X clears %s, which the chip takes at its next reset:\n",
                     *view.RefusedConfig(), ConfigHazardBits(*view.RefusedConfig()).c_str());
        for (const std::string &hazard : view.RefusedFor())
            std::fprintf(stderr, "  %s\n", hazard.c_str());
        std::fprintf(stderr, "(--force-config programs it all the same)\n");
        return kExitFailed;
    }
    if (outcome == TDownloadOutcome::NotSent) {
        std::fprintf(stderr, "Not sent: the file has problems:\n");
        for (const std::string &problem : view.RefusedFor())
            std::fprintf(stderr, "  %s\n", problem.c_str());
        std::fprintf(stderr, "(--force sends it all the same)\n");
        return kExitFailed;
    }
    // A failure of the file returns before printFailure, which brings in the port, and before the
    // line about the transcript.
    if (!view.FileReason().empty()) {
        std::fprintf(stderr, "%s\n  %s\n", view.Message().c_str(), view.FileReason().c_str());
        return kExitFailed;
    }
    const bool interrupted = outcome == TDownloadOutcome::Interrupted;
    printFailure(interrupted ? "Interrupted" : view.Message(), view.CauseText(), port, ports);
    if (transcript)
        std::fprintf(stderr, "  the bytes on the line are in %s\n", transcript->path().c_str());
    return interrupted ? kExitInterrupted : kExitFailed;
}

}  // namespace

int runOnBoard(const TBoardRun &run, TPortChoice &port, TCommandPortMap &ports)
{
    // Declared outside the try so that the catch block can still end its bars; it is null there
    // when the failure came before the view was built.
    std::unique_ptr<TCliView> view;
    try {
        const std::string settingsPath = settingsFilePath();
        const TDownloadSettings stored = TDownloadSettings::Load(TIniFile(settingsPath));
        // Set in the caller's variable, which thus holds the chosen port after the return too.
        port = portOrSettings(run.args.port, stored, settingsPath);
        TCliDownloadChoices choices = run.choices;
        choices.port = port;
        choices.json = run.args.json;
        // --wait also answers the set-up question: with --wait 30 the count is 30, and
        // ConfirmReady returns true without reading stdin.
        choices.assumeReady = run.args.yes || run.args.wait.count() > 0;
        // Either side can turn the fast lane off; no argument here turns it on against the
        // settings. Kept in a local because choices is moved into the view before the options need
        // it.
        const bool plain = run.args.plain || !stored.FastLane;
        choices.plain = plain;
        // The stored value is looked up only when it will be used, so it plays no part in a run
        // with a given CONFIG, with keep, or without CONFIG programming.
        if (run.wantsConfig && !choices.configGiven && !choices.keepConfig)
            choices.config = storedConfig(stored, settingsPath);
        view = std::make_unique<TCliView>(std::move(choices));
        std::unique_ptr<ByteTranscript> transcript;
        if (!run.args.log.empty())
            transcript = std::make_unique<ByteTranscript>(run.args.log);
        TDownloadOptions options;
        // A plain pointer: the transcript stays owned here and must outlive the work and both
        // reports.
        options.Transcript = transcript.get();
        options.Stop = &StopSignalRequest();
        options.Ports = &ports;
        options.Wait = run.args.wait;
        options.FastLane = !plain;
        options.CheckFileFirst = true;
        options.PortRefusesAbove = portRefusesAbove();
        // Starts as Failed, so a refusal that skips the work is still reported as a failure, with
        // its text as the view's message.
        TDownloadOutcome outcome = TDownloadOutcome::Failed;
        // --force skips the console port check only. run.before is asked even then, but not once
        // the port has been refused.
        auto refused = run.args.force ? std::nullopt : consolePortRefusal(port, ports);
        if (!refused && run.before)
            refused = run.before();
        if (refused)
            view->SetMessage(*refused);
        else
            outcome = run.work(*view, options);
        // Flushed before the reports name the file.
        if (transcript)
            transcript->flush();
        // The last step runs only after success. Its failure changes the outcome before the
        // reports, so terminal, JSON and exit code agree.
        if (outcome == TDownloadOutcome::Downloaded && run.finish) {
            if (const auto failure = run.finish(*view)) {
                view->SetMessage(*failure);
                outcome = TDownloadOutcome::Failed;
            }
        }
        const int exitCode = report(*view, outcome, transcript.get(), port, ports);
        if (run.args.json)
            printJson(run, *view, outcome, port, ports, transcript.get());
        return exitCode;
    } catch (const std::exception &failure) {
        if (view)
            view->ShowArea(TDownloadArea::Controls);  // ends a progress bar cut short
        std::fprintf(stderr, "%s\n", failure.what());
        const auto *com = dynamic_cast<const ECom *>(&failure);
        if (com && !com->SystemError().empty())
            std::fprintf(stderr, "  %s\n", com->SystemError().c_str());
        // With --json an error still yields an object on stdout, with just these three fields.
        if (run.args.json)
            std::printf("%s\n", TJsonObject()
                                    .String("command", run.command)
                                    .String("outcome", "error")
                                    .String("message", failure.what())
                                    .Text()
                                    .c_str());
        // A file that opened but cannot be read (a folder given as the file) is the file's failure.
        return dynamic_cast<const EInOutError *>(&failure) ? kExitFailed : kExitOtherError;
    }
}
