#include "cli/tests/GoldenFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/FileContents.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool updateWanted()
{
    const char *update = std::getenv("QUILLON_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

}  // namespace

testing::AssertionResult matchesGoldenFile(const std::string &actual, const fs::path &golden,
                                           const fs::path &scratchFolder)
{
    if (updateWanted()) {
        std::ofstream(golden, std::ios::binary) << actual;
        return testing::AssertionSuccess() << "wrote " << golden;
    }
    if (!fs::exists(golden))
        return testing::AssertionFailure() << golden << " is missing (QUILLON_UPDATE_GOLDEN=1 writes it)";
    if (fileText(golden) == actual)
        return testing::AssertionSuccess();
    const fs::path came = scratchFolder / (golden.filename().string() + ".actual");
    std::ofstream(came, std::ios::binary) << actual;
    const RunResult diff = runToEnd({DIFF_PROGRAM, "-u", "--label", golden.string(), "--label", "what came",
                                     golden.string(), came.string()});
    return testing::AssertionFailure() << "differs from " << golden << " (QUILLON_UPDATE_GOLDEN=1 rewrites it):\n"
                                       << diff.out;
}
