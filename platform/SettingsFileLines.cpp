#include "platform/SettingsFileLines.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF; and no control byte
// but the tab (a NUL or other stray byte is what a broken write leaves).
bool IsCleanUtf8(const std::string& line) {
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
            ++i;
            continue;
        }
        int more;
        unsigned low = 0x80, high = 0xBF;  // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= line.size()) return false;
            const unsigned char next = static_cast<unsigned char>(line[i + k]);
            if (next < (k == 1 ? low : 0x80u) || next > (k == 1 ? high : 0xBFu)) return false;
        }
        i += more + 1;
    }
    return true;
}

// Position of the first c at or after from that the reader's escape character '\' does not
// quote; npos when there is none.
size_t FindUnescaped(const std::string& line, size_t from, char c) {
    for (size_t i = from; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == c) {
            return i;
        }
    }
    return std::string::npos;
}

bool IsReadableLine(const std::string& line) {
    if (!IsCleanUtf8(line)) return false;
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#' || line[start] == ';') return true;

    if (line[start] == '[') {
        const size_t close = FindUnescaped(line, start + 1, ']');
        if (close == std::string::npos) return false;
        size_t rest = close + 1;
        while (rest < line.size() && IsBlank(line[rest])) ++rest;
        return rest == line.size() || line[rest] == '#' || line[rest] == ';';
    }

    const size_t equals = FindUnescaped(line, start, '=');
    if (equals == std::string::npos) return false;
    size_t keyEnd = equals;
    while (keyEnd > start && IsBlank(line[keyEnd - 1])) --keyEnd;
    // The reader drops each '\' and keeps the character it quotes: a key of nothing but
    // backslashes may come out empty.
    for (size_t i = start; i < keyEnd; ++i)
        if (line[i] != '\\') return true;
    return false;
}

}  // namespace

SettingsLinesCheck CheckSettingsLines(const std::string& text) {
    SettingsLinesCheck check;
    check.readable.reserve(text.size());
    size_t begin = 0;
    // A byte order mark is read as such; the lines follow it.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) begin = 3;
    size_t number = 0;
    while (begin < text.size()) {
        ++number;
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
        if (IsReadableLine(line)) {
            check.readable += line;
            check.readable += '\n';
        } else {
            check.damaged.push_back(number);
        }
        begin = end + 1;
    }
    return check;
}

}  // namespace platform
