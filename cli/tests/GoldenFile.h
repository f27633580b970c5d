#pragma once
// Whole outputs checked against files kept in the repository. On a difference the failure shows
// `diff -u` of the golden file and what came; with QUILLON_UPDATE_GOLDEN=1 in the environment
// the test writes what came into the golden file instead, for a change that is meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

testing::AssertionResult matchesGoldenFile(const std::string &actual, const std::filesystem::path &golden,
                                           const std::filesystem::path &scratchFolder);
