#pragma once
// What quillon-cli --json writes, held to the JSON Schema in docs/ by a real validator
// (python3-jsonschema, through scripts/validate-json.py), so the schema and the program cannot
// drift apart.
#include <gtest/gtest.h>

#include <string>

// Success when `json` holds one or more JSON values and each is valid under
// docs/cli-json.schema.json; otherwise the validator's words for each fault.
testing::AssertionResult matchesCliJsonSchema(const std::string &json);
