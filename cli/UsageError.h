#pragma once
// A command line a command cannot take. The message names the argument and what is wrong with
// it ("--wait 0: give 1 to 86400 seconds"); main shows it on the first line, then the command's
// usage, and exits 2. The helpers below are the parsers' shared words.
#include "base/Exception.h"
#include "cli/CliCommand.h"

#include <cstddef>
#include <string>

class EUsage : public Exception {
public:
    using Exception::Exception;
};

// The value that follows the option at args[i], moving i to it: "--port needs a value" when
// there is none.
const std::string &optionValue(const CliArguments &args, std::size_t &i);

// An argument no parser took: "unknown option --bogus", or "unexpected argument x.s19".
[[noreturn]] void rejectArgument(const std::string &arg);

// A command's one FILE: taken when none is yet, "one file expected, got x.s19 and extra.s19" at
// the second; an unknown option is refused as rejectArgument refuses it.
void takeFile(std::string &file, const std::string &arg);

// The whole FILE argument missing: "FILE missing: the S19 file to download" and the like.
[[noreturn]] void missingFile(const char *what);
