#include "board/scenario/JunitReport.h"

#include "board/SerialFrame.h"

namespace {

std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string seconds(std::uint64_t cycles)
{
    return std::to_string(static_cast<double>(cycles) / kEClockHz);
}

} // namespace

std::string junitReport(const std::string &scenarioName, const std::string &fileName, const ScenarioOutcome &outcome)
{
    const std::string suite = escaped(scenarioName);
    std::string cases;
    for (const Judgement &judgement : outcome.judgements) {
        cases += "  <testcase classname=\"" + suite + "\" name=\"" +
                 escaped(fileName + ":" + std::to_string(judgement.line) + ": " + judgement.step) + "\"";
        if (judgement.held) {
            cases += "/>\n";
            continue;
        }
        cases += ">\n    <failure message=\"" + escaped(failureText(judgement)) + "\"/>\n  </testcase>\n";
    }
    const std::size_t failures = outcome.passed() ? 0 : 1;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"" + suite + "\" tests=\"" +
           std::to_string(outcome.judgements.size()) + "\" failures=\"" + std::to_string(failures) +
           "\" errors=\"0\" time=\"" + seconds(outcome.endCycle) + "\">\n" + cases + "</testsuite>\n";
}
