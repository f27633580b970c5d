#include "board/ProgramLoad.h"

#include "base/Exception.h"
#include "board/RegisterMap.h"
#include "image/AddressRuns.h"
#include "download/DamagedRecords.h"

namespace {

constexpr std::uint16_t kConfigAddress = hc11::kRegisterBlock + 0x3F;

bool lands(const TAddressRun &run)
{
    const bool inEeprom = Eeprom::contains(run.First) && Eeprom::contains(run.Last);
    const bool isConfig = run.First == kConfigAddress && run.Last == kConfigAddress;
    return inEeprom || isConfig || run.First >= Chip::kExternalBase;
}

} // namespace

std::uint8_t programConfig(const T64k &image, std::optional<std::uint8_t> given)
{
    if (given)
        return *given;
    return image.Used[kConfigAddress] ? image.Data[kConfigAddress] : kDownloadConfig;
}

std::unique_ptr<T64k> readProgram(const std::string &path)
{
    auto image = std::make_unique<T64k>();
    // A download would refuse a damaged record; so does the board, rather than run half a program.
    const auto damaged = LoadNotingDamage(*image, path);
    if (!damaged.empty())
        throw Exception(path + ": " + damaged.front().Text());
    checkProgramLanding(*image);
    return image;
}

void checkProgramLanding(const T64k &image)
{
    for (const TAddressRun &run : UsedRuns(image))
        if (!lands(run))
            throw Exception("the program's bytes at " + RunText(run) +
                            " land where the board keeps nothing across a power-up (EEPROM 0xB600-0xB7FF, "
                            "CONFIG 0x103F and external RAM 0x8000-0xFFFF do)");
}

void loadProgram(Board &board, const T64k &image, std::uint8_t config)
{
    Chip &chip = board.chip();
    auto cells = chip.eeprom().cells();
    for (std::uint32_t address = Chip::kExternalBase; address < T64k::Size; ++address) {
        if (!image.Used[address])
            continue;
        if (Eeprom::contains(static_cast<std::uint16_t>(address)))
            cells[address - Eeprom::kBase] = image.Data[address];
        else
            chip.externalRam()[address - Chip::kExternalBase] = image.Data[address];
    }
    chip.eeprom().setCells(cells);
    chip.eeprom().setConfig(config);
}
