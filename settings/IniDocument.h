#pragma once
// The text of an ini file, line by line, with lookups and in-place edits that leave every
// other line exactly as it was (comments, blank lines, unknown sections, line endings).
//
// Reading follows the Windows profile functions: "[name]" opens a section, "key=value" lines
// belong to the section above them, names match without regard to ASCII case, names and
// values are trimmed of surrounding blanks, lines starting with ";" are comments, and lines
// before the first section belong to none. Where a key occurs twice the first one counts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    explicit IniDocument(std::string_view text);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value of the key, or adds the key at the end of the first section of that
    // name, or adds the section at the end of the text. The arguments must pass isStorable*.
    void set(std::string_view section, std::string_view key, std::string_view value);
    std::string text() const;

    // Whether the name or value can be written so that it reads back as the same entry.
    static bool isStorableSection(std::string_view section);
    static bool isStorableKey(std::string_view key);
    static bool isStorableValue(std::string_view value);

private:
    struct Line {
        std::string content;  // without its line ending
        std::string ending;   // "\n", "\r\n" or "" for a last line without one
    };
    std::optional<std::size_t> findKeyLine(std::string_view section, std::string_view key) const;
    std::optional<std::size_t> lastKeyLineOf(std::string_view section) const;
    void insertLine(std::size_t at, std::string content);

    std::vector<Line> lines_;
    std::string newline_ = "\n";  // the ending used by the file, for the lines we add
};
