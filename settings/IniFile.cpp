#include "settings/IniFile.h"

#include "base/PathText.h"
#include "base/WholeFile.h"
#include "settings/IniDocument.h"
#include "settings/ProfileInteger.h"

#include <filesystem>

namespace {

// A file that cannot be read gives every key its default, like a missing one.
IniDocument documentOf(const std::string &fileName)
{
    return IniDocument(readWholeFile(fileName).value_or(std::string()));
}

std::string fullPath(const std::string &fileName)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(pathFromText(fileName), ignored);
    return absolute.empty() ? fileName : pathText(absolute.lexically_normal());
}

// Makes each missing folder on the way, from the top down; a failure shows in the write after.
void makeFoldersFor(const std::string &fileName)
{
    const std::filesystem::path folder = pathFromText(fullPath(fileName)).parent_path();
    std::filesystem::path made;
    for (const auto &part : folder) {
        made /= part;
        std::error_code error;
        if (std::filesystem::create_directory(made, error))
            std::filesystem::permissions(made, std::filesystem::perms::owner_all, error);
    }
}

}  // namespace

TIniFile::TIniFile(std::string fileName, bool createsFolder)
    : fileName_(std::move(fileName)), createsFolder_(createsFolder)
{
}

std::string TIniFile::ReadString(const std::string &section, const std::string &key,
                                 const std::string &defaultValue) const
{
    return documentOf(fileName_).value(section, key).value_or(defaultValue);
}

int TIniFile::ReadInteger(const std::string &section, const std::string &key, int defaultValue) const
{
    const auto text = documentOf(fileName_).value(section, key);
    return text ? parseProfileInteger(*text).value_or(defaultValue) : defaultValue;
}

void TIniFile::WriteInteger(const std::string &section, const std::string &key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    const bool storable = IniDocument::isStorableSection(section) && IniDocument::isStorableKey(key) &&
                          IniDocument::isStorableValue(value);
    // A file that exists but cannot be read is not replaced: its other lines would be lost.
    if (storable && createsFolder_)
        makeFoldersFor(fileName_);
    const auto current = storable ? readWholeFile(fileName_) : std::nullopt;
    if (current) {
        IniDocument document(*current);
        document.set(section, key, value);
        if (replaceFileAtomically(fileName_, document.text()))
            return;
    }
    throw EIniFileException("Unable to write to " + fullPath(fileName_));
}
