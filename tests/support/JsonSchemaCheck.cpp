#include "tests/support/JsonSchemaCheck.h"

#include "tests/support/ChildProcess.h"

testing::AssertionResult matchesCliJsonSchema(const std::string &json)
{
    const std::string source = QUILLON_SOURCE_DIR;
    const RunResult check =
        runToEnd({PYTHON3_PROGRAM, source + "/scripts/validate-json.py", source + "/docs/cli-json.schema.json"}, json);
    if (check.exitCode == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not valid under docs/cli-json.schema.json:\n" << check.err << "in:\n" << json;
}
