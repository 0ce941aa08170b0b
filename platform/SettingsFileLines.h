// Which lines of a settings file the toolkit's file reader (wxFileConfig) can take as they stand.
//
// That reader stops the program with an assertion on a line with an empty key ("=====") and
// reads the whole file in another encoding once one byte is not UTF-8, so a file damaged by a
// power cut or by hand is checked line by line before the store opens it. A line is readable
// when it is valid UTF-8 without control bytes (a tab, and a carriage return before the line
// feed, excepted) and, once its leading blanks are passed over, is
//   - empty, or a comment (starting with '#' or ';'),
//   - a group "[name]", followed by nothing but blanks or a comment,
//   - an entry "key=value" whose key, blanks trimmed, holds more than the reader's escape
//     character '\'.
// Everything else is damage. Pure function of the text: no file, no toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct SettingsLinesCheck {
    std::string readable;         // the readable lines in their order, each ended with "\n"
    std::vector<size_t> damaged;  // numbers (from 1) of the lines left out
};

SettingsLinesCheck CheckSettingsLines(const std::string& text);

}  // namespace platform
