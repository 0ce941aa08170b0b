/*
 * Tests the text format of parameter backups and the helper that replaces a file in one step.
 * Values are written as hex digits followed by a kind letter, and parameter lines as "P", a
 * four-digit code, "=" and such a value; the tests check these both ways and check which lines the
 * parser refuses. The chunked line reader is fed line ends, cut lines, NUL bytes, byte order marks
 * and a failing read. The whole-file reader is checked on its counts, and platform::ReplacingFile
 * on commit, drop, links, modes and write failure. Each test works in its own TempDir, which is
 * deleted when the test ends.
 */
#include "comm/ConfigBackupFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/file.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ReplacingFile.h"
#include "platform/SysfsFiles.h"
#include "support/test_support.h"

namespace {

// Builds a test value from a type and raw bits. Only the low three bits of the type are compared
// with the decimal kind, so higher bits in the type, as in the 0x83 case, do not stop the decimal
// fields from being decoded from the raw bits.
ParamValue Value(ParamType type, uint32_t raw) {
    ParamValue value;
    value.type = type;
    value.value = raw;
    if ((type & 0x07) == PARAM_DECIMAL) value.decimal = decimal_from_packed(raw);
    return value;
}

class TempDir {
public:
    // The prefix only names the directory. The destructor removes the directory and everything in
    // it through the shell, with the path in single quotes.
    TempDir() : path(MakeTempDir("mirex-backup")) {}
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string File(const char* name) const { return path + "/" + name; }
    std::vector<std::string> Entries() const { return platform::DirectoryEntries(path); }
    const std::string path;
};

// ---------------------------------------------------------------------------------------------
// Value texts

TEST(BackupValueText, EveryKindRoundTrips) {
    // loadedType and reloaded differ from the written value only for the signed decimal, which
    // loads back as the plain decimal kind marked "u".
    struct Case {
        const char* name;
        ParamValue value;
        const char* text;
        ParamType loadedType;   // what the text loads as
        const char* reloaded;   // the text of the loaded record
    };
    const Case cases[] = {
        {"8-bit unsigned 1", Value(PARAM_U8, 1), "01u", PARAM_U8, "01u"},
        {"8-bit signed -128", Value(PARAM_S8, 0xFFFFFF80), "80s", PARAM_S8, "80s"},
        {"16-bit signed -2", Value(PARAM_S16, 0xFFFFFFFE), "fffes", PARAM_S16, "fffes"},
        {"16-bit unsigned", Value(PARAM_U16, 0xABCD), "abcdu", PARAM_U16, "abcdu"},
        {"decimal -1.23", Value(PARAM_DECIMAL, 0xFF8502), "ff8502u", PARAM_DECIMAL, "ff8502u"},
        // A decimal marked signed still loads as the decimal kind.
        {"signed decimal -1.23", Value(0x83, 0xFF8502), "ff8502s", PARAM_DECIMAL, "ff8502u"},
        {"32-bit unsigned", Value(PARAM_U32, 0xDEADBEEF), "deadbeefu", PARAM_U32, "deadbeefu"},
        {"32-bit signed -10", Value(PARAM_S32, 0xFFFFFFF6), "fffffff6s", PARAM_S32, "fffffff6s"},
    };
    // The digit count follows the width of the kind: 2 for 8-bit, 4 for 16-bit, 6 for decimal and
    // 8 for 32-bit. Only the low bytes are written, so the 8-bit -128, held as 0xFFFFFF80, becomes
    // "80s".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[kParamValueTextSize];
        ASSERT_STREQ(FormatParamValue(&c.value, buffer), c.text);
        std::unique_ptr<ParamValue> loaded(ParseParamValue(c.text));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->type, c.loadedType);
        // Formats again with no buffer, so this compares against text in the function's static
        // buffer.
        EXPECT_STREQ(FormatParamValue(loaded.get(), nullptr), c.reloaded);
        // A loaded decimal must decode to the same mantissa and decimal count that Value decoded
        // from the raw bits.
        if (c.loadedType == PARAM_DECIMAL) {
            EXPECT_EQ(loaded->decimal.mantissa, c.value.decimal.mantissa);
            EXPECT_EQ(loaded->decimal.decimals, c.value.decimal.decimals);
        }
    }
    // Without a buffer the text lives in one static buffer, overwritten by the next call.
    ParamValue one = Value(PARAM_U8, 1);
    ParamValue two = Value(PARAM_U8, 2);
    const char* first = FormatParamValue(&one, nullptr);
    // Both calls return the same pointer, and its text is now the second value's: "02u" replaced
    // "01u".
    EXPECT_EQ(first, FormatParamValue(&two, nullptr));
    EXPECT_STREQ(first, "02u");
}

TEST(BackupValueText, UnknownKindHasNoDigitsAndNoLine) {
    // Type 0x05 is none of the known kinds. Its text is only the letter, and FormatBackupLine
    // writes no line for it.
    ParamValue odd = Value(0x05, 7);
    EXPECT_STREQ(FormatParamValue(&odd, nullptr), "u");
    EXPECT_EQ(FormatBackupLine(&odd), "");
    ParamValue none;  // a read without a value has type 0
    EXPECT_EQ(FormatBackupLine(&none), "");
    ParamValue good = Value(PARAM_U8, 1);
    // The code is written as four lower-case hex digits after "P", giving "P00cc".
    good.code = 0xcc;
    EXPECT_EQ(FormatBackupLine(&good), "P00cc = 01u\n");
}

TEST(BackupValueText, RejectsBadDigitCountsAndMissingLetter) {
    // Accepted digit counts are 2, 4, 6 and 8, always followed by a letter. Every text here has
    // another count, no digits, or no letter: "ff8502" and "ffffffff" have a valid count but no
    // letter.
    for (const char* text : {"", "u", "1u", "001u", "12345u", "1234567u", "123456789u", "0123456789abcdefu", "01",
                             "ff8502", "ffffffff", "ffffffffffffffffffff"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<ParamValue> value(ParseParamValue(text));
        EXPECT_FALSE(value);
    }
    // Any letter other than "s" means unsigned.
    std::unique_ptr<ParamValue> value(ParseParamValue("ffx"));
    // "ffx" has two digits, so it loads as the 8-bit kind with 0xFF.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, PARAM_U8);
    EXPECT_EQ(value->value, 0xFFu);
}

// ---------------------------------------------------------------------------------------------
// Parameter lines of the load

TEST(BackupLine, AcceptsTheSavedFormatAndNothingElse) {
    struct Accepted {
        const char* line;
        uint16_t code;
        ParamType type;
        uint32_t value;
    };
    // Upper-case hex and mixed case are accepted in the code and the digits. Blanks and tabs are
    // allowed around "=" and after the value.
    const Accepted accepted[] = {
        {"P00cc = 01u", 0x00cc, PARAM_U8, 0x01},
        {"P00cd = 80s", 0x00cd, PARAM_S8, 0x80},
        {"P0100 = abcdu", 0x0100, PARAM_U16, 0xABCD},
        {"P0101 = fffes", 0x0101, PARAM_S16, 0xFFFE},
        {"P01f4 = ff8502u", 0x01f4, PARAM_DECIMAL, 0xFF8502},
        {"P01f5 = ff8502s", 0x01f5, PARAM_DECIMAL, 0xFF8502},
        {"Pffff = deadbeefu", 0xffff, PARAM_U32, 0xDEADBEEF},
        {"P0000 = fffffff6s", 0x0000, PARAM_S32, 0xFFFFFFF6},
        {"P00CC = 0Au", 0x00cc, PARAM_U8, 0x0A},          // upper-case hex
        {"P01Ab = 1234s", 0x01ab, PARAM_S16, 0x1234},      // mixed case
        {"P00cc=01u", 0x00cc, PARAM_U8, 0x01},             // no blanks around "="
        {"P00cc \t=\t  01u", 0x00cc, PARAM_U8, 0x01},      // spaces and tabs
        {"P00cc = 01u \t ", 0x00cc, PARAM_U8, 0x01},       // trailing blanks
    };
    // An accepted parameter line must never also be taken for a note line.
    for (const Accepted& c : accepted) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<ParamValue> value(ParseBackupLine(c.line));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->code, c.code);
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->value, c.value);
        EXPECT_FALSE(IsBackupNoteLine(c.line));
    }

    // The whole line must match. A line is refused when anything is left over, when it has a
    // second letter, or when the letter is upper-case or not "u" or "s", although ParseParamValue
    // alone reads any letter other than "s" as unsigned.
    const char* const refused[] = {
        // What a mistyped line used to write elsewhere or with another value.
        "P00cc01u", "P123456 = 01u", "P0100cc = 01u", "P00cc = 12 34u", "PATH = 12345678 x",
        // A code of another length, or none.
        "P0cc = 01u", "P000cc = 01u", "P = 01u", "Pxxxx = 01u", "P", "P00cc", "P00cc ", "P00cc 01u",
        // A value of a wrong digit count, without its letter, or with another letter.
        "P00cc = 1u", "P00cc = 001u", "P00cc = 12345u", "P00cc = 123456789u", "P00cc = u", "P00cc = ",
        "P00cc = 01", "P00cc = 01U", "P00cc = 01x", "P00cc = 01us", "P00cc = 01u x", "P00cc == 01u",
        "P00cc = 0x01u", "P00cc = -1u",
        // Not at the start of the line, or not an upper-case "P".
        "p00cc = 01u", " P00cc = 01u", "\tP00cc = 01u", "\xEF\xBB\xBFP00cc = 01u",
    };
    // Each refused line must give no value at all, not a partial one.
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        std::unique_ptr<ParamValue> value(ParseBackupLine(line));
        EXPECT_FALSE(value);
    }
}

TEST(BackupLine, CommentsAndBlankLinesArePassedOver) {
    // A note is an empty line, a line of only spaces and tabs, or a line whose first byte is "#".
    for (const char* line : {"# QM-352 ver=000305 sn=1234", "# 2026-12-07 23:50:12", "#", "", " ", " \t "})
        EXPECT_TRUE(IsBackupNoteLine(line)) << '"' << line << '"';
    // A "#" after a blank or after a byte order mark does not count, so such lines are not notes.
    for (const char* line : {"P00cc = 01u", " #", "x", "\xEF\xBB\xBF# QM-352"})
        EXPECT_FALSE(IsBackupNoteLine(line)) << '"' << line << '"';
}

// ---------------------------------------------------------------------------------------------
// Line reading

struct ReadLine {
    // result is what ReadFileLine returned: the count of bytes on the line before its line feed,
    // kFileLineEnd, or -1. whole is false when the text kept is not the whole line.
    int result;
    std::string text;
    bool whole;
};

// Reads until the end mark or a failure. The guard of 100 reads ends the loop if the reader never
// returns either.
std::vector<ReadLine> ReadAllLines(const std::string& path, size_t chunkSize = FileLineReader::kChunkSize) {
    wxFile file(wxString::FromUTF8(path.c_str()), wxFile::read);
    FileLineReader reader(file, chunkSize);
    std::vector<ReadLine> lines;
    char buffer[kBackupLineSize];
    for (int guard = 0; guard < 100; ++guard) {
        // The buffer is filled with 'X' before each read, so the stored text only matches when the
        // reader wrote its own terminated string.
        std::memset(buffer, 'X', sizeof buffer);
        const int result = reader.ReadFileLine(buffer, sizeof buffer);
        lines.push_back({result, buffer, reader.LastLineWhole()});
        if (result == kFileLineEnd || result == -1) break;
    }
    return lines;
}

TEST(BackupReadFileLine, LineEndsCutsAndTheEndOfTheFile) {
    TempDir dir;
    const std::string path = dir.File("lines.conf");
    const std::string longLine(100, 'x');
    // The content is read as these lines: "ab" with CR LF, "cd", an empty line, a lone CR LF,
    // "a\rb", 100 bytes of 'x', and "last" with no line feed.
    WriteWholeFile(path, "ab\r\ncd\n\n\r\na\rb\n" + longLine + "\nlast");
    // Small chunks put line feeds, carriage returns and the cut on either side of a read.
    for (size_t chunk : {size_t{1}, size_t{4}, size_t{7}, FileLineReader::kChunkSize}) {
        SCOPED_TRACE(chunk);
        const std::vector<ReadLine> lines = ReadAllLines(path, chunk);
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0].result, 3);  // the carriage return counts, is not stored
        EXPECT_EQ(lines[0].text, "ab");
        EXPECT_EQ(lines[1].result, 2);
        EXPECT_EQ(lines[1].text, "cd");
        EXPECT_EQ(lines[2].result, 0);  // an empty line is not the end of the file
        EXPECT_EQ(lines[2].text, "");
        EXPECT_EQ(lines[3].result, 1);
        EXPECT_EQ(lines[3].text, "");
        EXPECT_EQ(lines[4].text, "ab");  // a carriage return inside the line is dropped too
        EXPECT_TRUE(lines[4].whole);
        EXPECT_EQ(lines[5].result, 100);
        // The 100-byte line fills the buffer. The result still counts all 100 bytes, and whole is
        // false because the rest was dropped.
        EXPECT_EQ(lines[5].text, longLine.substr(0, 79));
        EXPECT_FALSE(lines[5].whole);
        EXPECT_EQ(lines[6].result, 4);  // a last line without a line feed
        EXPECT_EQ(lines[6].text, "last");
        EXPECT_TRUE(lines[6].whole);
        // After the last line the reader gives the end mark with an empty text.
        EXPECT_EQ(lines[7].result, kFileLineEnd);
        EXPECT_EQ(lines[7].text, "");
    }

    WriteWholeFile(path, "");
    // An empty file gives the end mark on the first read.
    EXPECT_EQ(ReadAllLines(path).front().result, kFileLineEnd);
    WriteWholeFile(path, "\n");
    // A file of one line feed is one empty line, with result 0, and then the end.
    const std::vector<ReadLine> blank = ReadAllLines(path);
    ASSERT_EQ(blank.size(), 2u);
    EXPECT_EQ(blank[0].result, 0);
    EXPECT_EQ(blank[1].result, kFileLineEnd);
    // A NUL byte ends the text early, not the line.
    WriteWholeFile(path, std::string("P\0" "0\0\n#", 6));
    const std::vector<ReadLine> nul = ReadAllLines(path);
    ASSERT_EQ(nul.size(), 3u);
    // The result 4 counts P, NUL, 0 and NUL, all before the line feed. The text stops at the first
    // NUL, so whole is false.
    EXPECT_EQ(nul[0].result, 4);
    EXPECT_EQ(nul[0].text, "P");
    EXPECT_FALSE(nul[0].whole);
    EXPECT_EQ(nul[1].text, "#");
    EXPECT_TRUE(nul[1].whole);
}

TEST(BackupReadFileLine, ByteOrderMarkOnlyAtTheStartIsDropped) {
    TempDir dir;
    const std::string path = dir.File("bom.conf");
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string content;
        std::vector<std::string> texts;  // the lines read, up to the end of the file
    };
    // A full three-byte mark is dropped only at the very start of the file, and only once. A
    // second mark, a partial mark, or a mark after the first line stays as text.
    const Case cases[] = {
        {bom + "# QM-352\nP00cc = 01u\n", {"# QM-352", "P00cc = 01u"}},
        {bom, {}},
        {bom + "\n", {""}},
        {"\xEF\xBB", {"\xEF\xBB"}},      // two bytes of a mark are text
        {"\xEF\xBBx\n", {"\xEF\xBBx"}},
        {"#\n" + bom + "P00cc = 01u\n", {"#", bom + "P00cc = 01u"}},  // not at the start: kept
        {bom + bom + "#\n", {bom + "#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteWholeFile(path, c.content);
        // Chunks of 1 and 3 bytes split the mark across reads or end a read right after it.
        for (size_t chunk : {size_t{1}, size_t{3}, FileLineReader::kChunkSize}) {
            std::vector<std::string> texts;
            // Keeps only lines that were read, leaving out the end mark and a failure.
            for (const ReadLine& line : ReadAllLines(path, chunk))
                if (line.result >= 0) texts.push_back(line.text);
            EXPECT_EQ(texts, c.texts) << "chunk " << chunk;
        }
    }
}

TEST(BackupReadFileLine, ReadsTheFileInChunks) {
    TempDir dir;
    const std::string path = dir.File("saved.conf");
    std::string content;
    for (int i = 0; i < 200; ++i) content += "P00cc = 01u\n";
    WriteWholeFile(path, content);
    wxFile file(wxString::FromUTF8(path.c_str()), wxFile::read);
    FileLineReader reader(file);
    char buffer[kBackupLineSize];
    // The first line "P00cc = 01u" is 11 bytes, and the file holds 200 such lines of 12 bytes with
    // their line feeds.
    ASSERT_EQ(reader.ReadFileLine(buffer, sizeof buffer), 11);
    // One read took the whole file in, not the first line byte by byte.
    EXPECT_EQ(file.Tell(), static_cast<wxFileOffset>(content.size()));
}

TEST(BackupReadFileLine, ReadErrorGivesMinusOne) {
    TempDir dir;
    // A directory opens for reading on Linux, but reading it fails.
    const std::vector<ReadLine> lines = ReadAllLines(dir.path);
    // The failure is reported on the first read, with an empty text.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].result, -1);
    EXPECT_EQ(lines[0].text, "");
}

// ---------------------------------------------------------------------------------------------
// The parameters of a whole file

struct FileRead {
    // params, skipped and firstSkipped are the reader's counters after the last parameter.
    // firstSkipped is a 1-based line number.
    std::vector<std::string> lines;  // the parameters read, formatted back
    int params, skipped, firstSkipped;
    bool failed;
};

// Takes parameters until NextParam gives none, then reads the counters, which are only final at
// that point.
FileRead ReadBackup(const std::string& path) {
    wxFile file(wxString::FromUTF8(path.c_str()), wxFile::read);
    BackupFileReader reader(file);
    FileRead read;
    while (std::unique_ptr<ParamValue> value = reader.NextParam()) read.lines.push_back(FormatBackupLine(value.get()));
    read.params = reader.ParamLines();
    read.skipped = reader.SkippedLines();
    read.firstSkipped = reader.FirstSkippedLine();
    read.failed = reader.ReadFailed();
    return read;
}

TEST(BackupFileReaderTest, CountsEveryLineThatIsNeitherParameterNorNote) {
    TempDir dir;
    const std::string path = dir.File("edited.conf");
    WriteWholeFile(path,
                   "\xEF\xBB\xBF# QM-352 ver=000305 sn=1234\r\n"  // 1
                   "# " + std::string(100, '-') + "\n"             // 2 a long comment
                   "P00cc = 01u\r\n"                               // 3
                   "\n"                                            // 4
                   "  \t\n"                                        // 5
                   "P00cc01u\n"                                    // 6 skipped
                   "P00CD = FFFES\n"                               // 7 skipped: upper-case letter
                   "P00ce = 0203u\n"                               // 8
                   "P00cf = 01u" + std::string(70, ' ') + "x\n"     // 9 skipped: cut, its end unseen
                   + std::string("P\0" "0\0" "0\0" "c\0" "c\0\n", 11) +  // 10 skipped: UTF-16 text
                   "P00c0 = 00b401s");                            // 11, no final line feed
    const FileRead read = ReadBackup(path);
    // The last line has six digits, so it is the decimal kind and comes back marked "u", as in the
    // round-trip cases.
    EXPECT_EQ(read.lines, (std::vector<std::string>{"P00cc = 01u\n", "P00ce = 0203u\n", "P00c0 = 00b401u\n"}));
    EXPECT_EQ(read.params, 3);
    EXPECT_EQ(read.skipped, 4);
    // The skipped lines are 6, 7, 9 and 10, so the count is 4 and the first is 6. A CR LF or a
    // byte order mark does not make a line skipped.
    EXPECT_EQ(read.firstSkipped, 6);
    EXPECT_FALSE(read.failed);

    // A clean file skips nothing; one of notes alone holds no parameter.
    WriteWholeFile(path, "# QM-352\n# 2026-12-07 23:50:12\nP00cc = 01u\nP00cd = 02u\n");
    const FileRead clean = ReadBackup(path);
    EXPECT_EQ(clean.params, 2);
    EXPECT_EQ(clean.skipped, 0);
    EXPECT_EQ(clean.firstSkipped, 0);
    WriteWholeFile(path, "# QM-352\n\n");
    const FileRead notes = ReadBackup(path);
    EXPECT_EQ(notes.params, 0);
    EXPECT_EQ(notes.skipped, 0);

    // A read failure is reported through ReadFailed, not as skipped lines.
    const FileRead directory = ReadBackup(dir.path);
    EXPECT_TRUE(directory.failed);
    EXPECT_TRUE(directory.lines.empty());
}

// ---------------------------------------------------------------------------------------------
// Header and file name

TEST(BackupHeader, HeaderLinesAndDefaultName) {
    const wxDateTime when(7, wxDateTime::Dec, 2026, 23, 50, 12);
    // The model code is printed as hex and the version as three two-digit fields, then the serial
    // in decimal, then the date and time on a second line.
    EXPECT_EQ(FormatBackupHeader(0x352, 0, 3, 5, 1234, when), "# QM-352 ver=000305 sn=1234\n# 2026-12-07 23:50:12\n");
    // 0x10 prints as "10", so the version fields are hex. substr(0, 29) keeps only the first line:
    // 28 characters and its line feed.
    EXPECT_EQ(FormatBackupHeader(0x352, 1, 3, 0x10, 65535, when).substr(0, 29), "# QM-352 ver=010310 sn=65535\n");
    // The name is the model code in lower-case hex, the decimal serial, then yymmdd and hhmm. The
    // seconds are left out.
    EXPECT_EQ(DefaultBackupFileName(0x352, 1234, when).utf8_string(), "qm352-1234-261207-2350.conf");
    const wxDateTime early(1, wxDateTime::Feb, 2027, 3, 4, 5);
    // The model code is padded to three digits ("035"); the serial 7 is not padded.
    EXPECT_EQ(DefaultBackupFileName(0x35, 7, early).utf8_string(), "qm035-7-270201-0304.conf");
}

// ---------------------------------------------------------------------------------------------
// Replacing a file in one step

TEST(ReplacingFileTest, CommitReplacesAndKeepsTheMode) {
    TempDir dir;
    const std::string target = dir.File("backup.conf");
    WriteWholeFile(target, "old\n");
    chmod(target.c_str(), 0640);
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("new "));
        ASSERT_TRUE(file.Write("content\n"));
        // Until the commit, the new text sits in a second file in the same directory, so two
        // entries show.
        EXPECT_EQ(ReadWholeFile(target), "old\n");  // untouched until the commit
        EXPECT_EQ(dir.Entries().size(), 2u);
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ(ReadWholeFile(target), "new content\n");
    // After the commit no side file is left.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"backup.conf"});
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The target's old mode 0640 is carried over to the new content.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file is made with 0666 less the umask.
    const mode_t mask = umask(022);
    platform::ReplacingFile fresh;
    ASSERT_TRUE(fresh.Open(dir.File("fresh.conf")));
    ASSERT_TRUE(fresh.Commit());
    umask(mask);
    ASSERT_EQ(stat(dir.File("fresh.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(ReplacingFileTest, NothingCommittedLeavesTheTargetAsItWas) {
    TempDir dir;
    const std::string target = dir.File("backup.conf");
    const std::string old = "# QM-352 ver=000305 sn=1234\nP00cc = 01u\n";
    WriteWholeFile(target, old);
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("partial"));
    }  // dropped without a commit
    // Dropping the object without a commit removes its side file and leaves the old content.
    EXPECT_EQ(ReadWholeFile(target), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"backup.conf"});

    platform::ReplacingFile missingDir;
    // Open fails when the target's directory is missing. The error text is set, and Commit after a
    // failed Open fails too.
    EXPECT_FALSE(missingDir.Open(dir.File("no/such/dir.conf")));
    EXPECT_FALSE(missingDir.Error().empty());
    EXPECT_FALSE(missingDir.Commit());
}

// Links beyond the plain one (LinkedTargetStaysALink): a relative link, a chain, and a link to a
// file not made yet (a dotfile repository's) all have the file at the end written, and every
// link stays a link. A link into a folder that is not there fails and makes no folder.
TEST(ReplacingFileTest, LinkedTargetIsReplacedAtTheLinksEnd) {
    struct Case {
        const char* name;
        // A link starting with '@' is made absolute under the test directory; any other link stays
        // relative to the link's own directory.
        const char* link;    // what "mirex.conf" points to
        const char* second;  // when set, what "next" (the first link's target) points to
        bool endExists;
    };
    const Case cases[] = {
        {"relative link", "dots/mirex.conf", nullptr, true},
        {"chain of two links", "next", "dots/mirex.conf", true},
        {"link to a file not made yet", "@/dots/mirex.conf", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(mkdir(dir.File("dots").c_str(), 0700), 0);
        const std::string end = dir.File("dots/mirex.conf");
        if (c.endExists) WriteWholeFile(end, "old\n");
        auto target = [&](const char* to) { return to[0] == '@' ? dir.path + (to + 1) : std::string(to); };
        ASSERT_EQ(symlink(target(c.link).c_str(), dir.File("mirex.conf").c_str()), 0);
        if (c.second) {
            ASSERT_EQ(symlink(target(c.second).c_str(), dir.File("next").c_str()), 0);
        }

        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(dir.File("mirex.conf"))) << file.Error();
        ASSERT_TRUE(file.Write("new\n"));
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(ReadWholeFile(end), "new\n");
        struct stat info;
        ASSERT_EQ(lstat(dir.File("mirex.conf").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        if (c.second) {
            ASSERT_EQ(lstat(dir.File("next").c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
        }
        // The file at the end of the links holds the new text, and nothing else is left beside it.
        EXPECT_EQ(platform::DirectoryEntries(dir.File("dots")), std::vector<std::string>{"mirex.conf"});
    }

    TempDir dir;
    ASSERT_EQ(symlink((dir.path + "/gone/mirex.conf").c_str(), dir.File("mirex.conf").c_str()), 0);
    platform::ReplacingFile file;
    // The link points into a folder that does not exist, so Open fails with ENOENT and no folder
    // is made.
    EXPECT_FALSE(file.Open(dir.File("mirex.conf")));
    EXPECT_EQ(file.ErrorNumber(), ENOENT) << file.Error();
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mirex.conf"});
}

TEST(ReplacingFileTest, WriteErrorSpoilsTheCommit) {
    TempDir dir;
    const std::string target = dir.File("backup.conf");
    WriteWholeFile(target, "old\n");
    // A file size limit makes writes fail as a full disk would (EFBIG instead of ENOSPC).
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // A 16-byte limit makes the 64-byte write below fail.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    platform::ReplacingFile file;
    const bool opened = file.Open(target);
    const bool wrote = opened && file.Write(std::string(64, 'x'));
    // Commit is called even after the failed write, and it must refuse.
    const bool committed = file.Commit();
    // The limit and the signal are restored before any ASSERT, so an early return cannot leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(committed);
    EXPECT_NE(file.Error().find("write failed"), std::string::npos);
    // The target keeps its old text, and the side file is gone.
    EXPECT_EQ(ReadWholeFile(target), "old\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"backup.conf"});
}

TEST(ReplacingFileTest, LinkedTargetStaysALink) {
    TempDir dir;
    const std::string real = dir.File("real.conf");
    const std::string link = dir.File("link.conf");
    WriteWholeFile(real, "old\n");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    platform::ReplacingFile file;
    // The link here is an absolute path to real.conf.
    ASSERT_TRUE(file.Open(link));
    ASSERT_TRUE(file.Write("new\n"));
    ASSERT_TRUE(file.Commit());
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadWholeFile(real), "new\n");
}

}  // namespace
