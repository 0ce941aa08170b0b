// The line check that runs before the settings store reads its file: which lines the toolkit's
// reader takes as they stand, and that what is kept reads back without an assertion.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <string>
#include <vector>

#include "platform/SettingsFileLines.h"

namespace {

using platform::CheckSettingsLines;

// Printable form of a line for failure messages.
std::string Shown(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

bool Readable(const std::string& line) { return CheckSettingsLines(line + "\n").damaged.empty(); }

}  // namespace

TEST(SettingsFileLinesTest, TellsReadableLinesFromDamage) {
    const std::vector<std::string> readable = {
        "",
        "  \t ",
        "# comment",
        "  ; comment",
        "[main]",
        "  [com]  # trailing comment",
        "[]",
        "[a\\]b]",  // an escaped bracket inside the name
        "x=10",
        " name = /dev/ttyUSB0 ",
        "backup=/home/u/kopie-\xC5\x82\xC3\xB3" "d\xC5\xBA",  // Polish letters
        "emoji=\xF0\x9F\x98\x80",
        "y=",
        "a\\=b=c",  // key "a=b"
        "\\\\x=1",
        "x=1\r",  // a line written on Windows
        "tab\t=\tvalue",
    };
    const std::vector<std::string> damaged = {
        "=====",
        "=",
        "  = 5",
        "\\=5",     // the key is the escape alone
        "\\ = 5",
        "x",        // no '='
        "[main",    // group without its end
        "[main] x",
        "x=1\x01",
        std::string("x=\0", 3),
        std::string(4, '\0'),
        "\xFF\xFE\x80garbage",
        "x=\xC3",                 // cut inside a character
        "x=\xC0\xAF",             // overlong
        "x=\xE0\x80\xAF",         // overlong
        "x=\xED\xA0\x80",         // surrogate
        "x=\xF4\x90\x80\x80",     // above U+10FFFF
        "x=\xF8\x88\x80\x80\x80",
        "x=a\rb",                 // a lone carriage return is a line break to the reader
        "x=\x7F",
        "\x0Bx=1",
    };
    for (const std::string& line : readable) EXPECT_TRUE(Readable(line)) << Shown(line);
    for (const std::string& line : damaged) EXPECT_FALSE(Readable(line)) << Shown(line);
}

// Lines from a power cut and from an editor: the readable ones are kept in order (line ends
// made "\n", the byte order mark dropped), the others are numbered from 1.
TEST(SettingsFileLinesTest, KeepsTheReadableLinesAndNumbersTheOthers) {
    const struct {
        const char* name;
        std::string text;
        std::string readable;
        std::vector<size_t> damaged;
    } cases[] = {
        {"fine", "[main]\nx=10\n", "[main]\nx=10\n", {}},
        {"empty", "", "", {}},
        {"no final line feed", "[main]\nx=10", "[main]\nx=10\n", {}},
        {"Windows line ends", "[main]\r\nx=10\r\n", "[main]\nx=10\n", {}},
        {"byte order mark", "\xEF\xBB\xBF[main]\nx=10\n", "[main]\nx=10\n", {}},
        {"equals line", "[main]\nx=10\n=====\ny=20\n", "[main]\nx=10\ny=20\n", {3}},
        {"NUL bytes of a cut write", std::string("[main]\nx=10\n") + std::string(40, '\0'), "[main]\nx=10\n", {3}},
        {"NUL bytes first", std::string(3, '\0') + "[main]\nx=10\n", "x=10\n", {1}},
        {"stray bytes between", "[com]\n\xFF\xFE\x80\ntype=COM\n#\x01\n", "[com]\ntype=COM\n", {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::SettingsLinesCheck check = CheckSettingsLines(c.text);
        EXPECT_EQ(Shown(check.readable), Shown(c.readable));
        EXPECT_EQ(check.damaged, c.damaged);
    }
}

// What is kept reads back through the toolkit's reader with every good value, Polish text
// included, and without an assertion (this test binary fails on any).
TEST(SettingsFileLinesTest, KeptLinesReadBackWhole) {
    const std::string polish = "/home/u/kopie-\xC5\x82\xC3\xB3" "d\xC5\xBA";
    const std::string damaged = "[main]\nx=10\n=====\n\xFF\xFE garbage\ny=20\n \\ = 3\n[com]\ntype=COM\n" +
                                std::string("name=/dev/ttyUSB0\n") + std::string(5, '\0') + "\n[path]\nbackup=" +
                                polish + "\n[main\n";
    const platform::SettingsLinesCheck check = CheckSettingsLines(damaged);
    EXPECT_EQ(check.damaged, (std::vector<size_t>{3, 4, 6, 10, 13}));

    wxStringInputStream stream(wxString::FromUTF8(check.readable.c_str()));
    wxFileConfig store(stream);
    EXPECT_EQ(store.ReadLong(wxASCII_STR("/main/x"), -1), 10);
    EXPECT_EQ(store.ReadLong(wxASCII_STR("/main/y"), -1), 20);
    EXPECT_EQ(store.Read(wxASCII_STR("/com/type"), wxString()).utf8_string(), "COM");
    EXPECT_EQ(store.Read(wxASCII_STR("/com/name"), wxString()).utf8_string(), "/dev/ttyUSB0");
    EXPECT_EQ(store.Read(wxASCII_STR("/path/backup"), wxString()).utf8_string(), polish);
}
