#include "board/BoardSnapshot.h"

#include "board/HexText.h"

#include <string>

std::string snapshotToJson(const BoardSnapshot &snapshot)
{
    return "{\"config\":\"" + hexText(&snapshot.config, 1) + "\",\"mode\":\"" + snapshot.mode +
           "\",\"porta\":\"" + hexText(&snapshot.portA, 1) + "\",\"portd\":\"" + hexText(&snapshot.portD, 1) +
           "\",\"pulses\":\"" + std::to_string(snapshot.eepromPulses) + "\",\"pprogbreaks\":\"" +
           std::to_string(snapshot.pprogRuleBreaks) + "\",\"worstlagus\":\"" +
           std::to_string(snapshot.worstLagMicroseconds) + "\",\"ram\":\"" + hexText(snapshot.ram.data(), snapshot.ram.size()) + "\",\"eeprom\":\"" +
           hexText(snapshot.eeprom.data(), snapshot.eeprom.size()) + "\",\"extram\":\"" +
           hexText(snapshot.extram.data(), snapshot.extram.size()) + "\"}\n";
}
