#include "settings/IniDocument.h"

#include <algorithm>

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool isComment(std::string_view trimmedLine)
{
    return trimmedLine.starts_with(';');
}

// The key of a key line: everything before the first "=", or the whole line without one.
std::string_view keyOf(std::string_view content)
{
    return trimmed(content.substr(0, content.find('=')));
}

// The name of a section header line "[name]"; text after the "]" does not count.
std::optional<std::string_view> sectionName(std::string_view line)
{
    const auto text = trimmed(line);
    const auto close = text.find(']');
    if (!text.starts_with('[') || close == std::string_view::npos)
        return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

}  // namespace

IniDocument::IniDocument(std::string_view text)
{
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view content = text.substr(0, newline);
        std::string ending;
        if (newline != std::string_view::npos) {
            ending = "\n";
            if (content.ends_with('\r')) {
                content.remove_suffix(1);
                ending = "\r\n";
            }
        }
        if (lines_.empty() && !ending.empty())
            newline_ = ending;
        lines_.push_back({std::string(content), std::move(ending)});
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
}

std::optional<std::size_t> IniDocument::findKeyLine(std::string_view section, std::string_view key) const
{
    section = trimmed(section);
    key = trimmed(key);
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionName(lines_[i].content)) {
            inSection = sameName(*name, section);
            continue;
        }
        const auto text = trimmed(lines_[i].content);
        if (inSection && !text.empty() && !isComment(text) && sameName(keyOf(text), key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto line = findKeyLine(section, key);
    if (!line)
        return std::nullopt;
    const std::string_view content = lines_[*line].content;
    const auto equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::string();
    return std::string(trimmed(content.substr(equals + 1)));
}

std::optional<std::size_t> IniDocument::lastKeyLineOf(std::string_view section) const
{
    section = trimmed(section);
    std::optional<std::size_t> last;
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionName(lines_[i].content)) {
            if (last)
                return last;
            inSection = sameName(*name, section);
            if (inSection)
                last = i;
            continue;
        }
        const auto text = trimmed(lines_[i].content);
        if (inSection && !text.empty() && !isComment(text))
            last = i;
    }
    return last;
}

void IniDocument::insertLine(std::size_t at, std::string content)
{
    // A last line without an ending gets one, so the new line starts a line of its own. If it
    // ends in a lone CR, a bare LF would join that CR into a CRLF and change the line.
    if (at > 0 && lines_[at - 1].ending.empty())
        lines_[at - 1].ending = lines_[at - 1].content.ends_with('\r') ? "\r\n" : newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(content), newline_});
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    if (const auto line = findKeyLine(section, key)) {
        std::string &content = lines_[*line].content;
        const auto equals = content.find('=');
        content = (equals == std::string::npos ? content + "=" : content.substr(0, equals + 1)) + std::string(value);
        return;
    }
    const std::string entry = std::string(trimmed(key)) + "=" + std::string(value);
    if (const auto last = lastKeyLineOf(section)) {
        insertLine(*last + 1, entry);
        return;
    }
    insertLine(lines_.size(), "[" + std::string(trimmed(section)) + "]");
    insertLine(lines_.size(), entry);
}

std::string IniDocument::text() const
{
    std::string result;
    for (const auto &line : lines_)
        result += line.content + line.ending;
    return result;
}

bool IniDocument::isStorableSection(std::string_view section)
{
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool IniDocument::isStorableKey(std::string_view key)
{
    const auto name = trimmed(key);
    return !name.empty() && !hasLineBreak(name) && name.find('=') == std::string_view::npos &&
           !name.starts_with('[') && !isComment(name);
}

bool IniDocument::isStorableValue(std::string_view value)
{
    return !hasLineBreak(value);
}
