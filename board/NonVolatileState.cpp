#include "board/NonVolatileState.h"

#include "base/Exception.h"
#include "base/WholeFile.h"
#include "board/HexText.h"

#include <fstream>

std::optional<NonVolatileState> loadNonVolatileState(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    NonVolatileState state;
    std::string configKey, configText, eepromKey, eepromText;
    file >> configKey >> configText >> eepromKey >> eepromText;
    if (configKey != "config" || eepromKey != "eeprom" || !parseHexText(configText, &state.config, 1) ||
        !parseHexText(eepromText, state.eeprom.data(), state.eeprom.size()))
        throw Exception("damaged state file " + path);
    return state;
}

void saveNonVolatileState(const std::string &path, const NonVolatileState &state)
{
    replaceFile(path, "config " + hexText(&state.config, 1) + "\neeprom " +
                          hexText(state.eeprom.data(), state.eeprom.size()) + "\n");
}

void replaceFile(const std::string &path, const std::string &text)
{
    if (!replaceFileAtomically(path, text))
        throw EInOutError("cannot write " + path);
}
