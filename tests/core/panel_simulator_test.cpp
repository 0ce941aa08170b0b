// The panel simulator, driven over a real pseudo-terminal with lines built here by hand.
#include "sim/PanelSimulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/core_Pty.h"

namespace {

using Clock = std::chrono::steady_clock;

// Independent of the simulator's own helpers: the 8-bit sum of the hex pairs, ':' skipped;
// -1 for anything that is not a line of hex pairs.
int SumOfPairs(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ':') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
        digits += c;
    }
    // A lone trailing digit cannot form a pair, so an odd count of digits is not a line of pairs.
    if (digits.size() % 2 != 0) return -1;
    int sum = 0;
    for (size_t i = 0; i < digits.size(); i += 2) sum += std::stoi(digits.substr(i, 2), nullptr, 16);
    // Only the low 8 bits are kept. For example, "020a01" sums 0x02 + 0x0a + 0x01 = 0x0d, giving
    // 13.
    return sum & 0xFF;
}

std::string WithChecksum(const std::string& request) {
    char pair[3];
    // The checksum pair makes all the pairs sum to 0 mod 256. For "020a01" the sum is 0x0d, so 256
    // - 13 = 243 gives "f3" and the line sent is "020a01f3\r\n".
    std::snprintf(pair, sizeof pair, "%02x", (256 - SumOfPairs(request)) & 0xFF);
    return request + pair + "\r\n";
}

// A reply or report line without its ":" + checksum, after checking that checksum.
std::string Body(const std::string& line) {
    // The trailing ":" and checksum pair are part of the sum, so a correct line sums to 0.
    EXPECT_EQ(0, SumOfPairs(line)) << line;
    EXPECT_GE(line.size(), 3u);
    // The last three characters are the ':' and the two checksum digits.
    return line.size() >= 3 ? line.substr(0, line.size() - 3) : line;
}

class PanelSimulatorTest : public testing::Test {
protected:
    void SetUp() override {
        // The simulator owns the master side; the test talks as the program would, through the
        // slave side.
        ASSERT_TRUE(pty_.Open());
        ASSERT_TRUE(sim_.Start(pty_.master));
    }

    void TearDown() override {
        // The simulator is stopped before the terminal it writes to is closed.
        sim_.Stop();
        pty_.Close();
    }

    void Send(const std::string& request) { SendRaw(WithChecksum(request)); }

    void SendRaw(const std::string& bytes) {
        // A short write fails the test, since the simulator would then see only part of a line.
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(pty_.slave, bytes.data(), bytes.size()));
    }

    // The next line from the panel without CR LF; "" when none comes in time.
    std::string ReadLine(int timeoutMs = 2000) {
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Bytes after the first line feed stay in pending_ for the next call, so two lines
            // read at once are not lost.
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                // The CR is optional here, so LF-only lines from the simulator read the same.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            // The time left is recomputed on each pass, so repeated short polls still end at the
            // one deadline.
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return "";
            pollfd in = {pty_.slave, POLLIN, 0};
            // A timeout or an interrupted poll goes back round, where the deadline is checked
            // again.
            if (poll(&in, 1, left) <= 0) continue;
            char buffer[256];
            ssize_t count = read(pty_.slave, buffer, sizeof buffer);
            // End of file or a read error, as on a hung-up terminal, ends the wait with "".
            if (count <= 0) return "";
            pending_.append(buffer, static_cast<size_t>(count));
        }
    }

    // The regulator reports pushed, as "code:field 0" (such as "a5:01"), read until all the
    // expected ones came (a channel's reports take turns, so this spans several periods) or the
    // time is up. Each one's field count is checked against the count the program's decoder demands.
    std::set<std::string> RegulatorReportsSeen(const std::set<std::string>& expected, int ms) {
        // The number of ':'-separated fields after the channel field's position, per report code.
        const std::map<std::string, size_t> kFieldCounts = {{"a4", 4}, {"a5", 16}, {"a6", 4}, {"a7", 2}, {"a8", 4},
                                                            {"a9", 5}, {"aa", 4}, {"ab", 4}, {"ac", 4}};
        std::set<std::string> seen;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        // std::includes needs sorted ranges, which std::set gives for both.
        while (Clock::now() < end && !std::includes(seen.begin(), seen.end(), expected.begin(), expected.end())) {
            std::string line = ReadLine(50);
            if (line.empty()) continue;
            std::string body = Body(line);
            // Only report bodies shaped "02" + code + "00" count: a body like "02a500:01:..." has
            // its code at offset 2 and its fields from offset 7.
            if (body.compare(0, 2, "02") != 0 || body.compare(4, 2, "00") != 0) continue;
            std::string code = body.substr(2, 2);
            // This local iterator shadows the parameter named expected; the loop condition above
            // still uses the parameter.
            auto expected = kFieldCounts.find(code);
            if (expected == kFieldCounts.end()) continue;
            std::vector<std::string> fields;
            std::stringstream rest(body.substr(7));
            for (std::string field; std::getline(rest, field, ':');) fields.push_back(field);
            EXPECT_EQ(expected->second, fields.size()) << body;
            // The key is the code with the first field, e.g. "a5:01".
            if (!fields.empty()) seen.insert(code + ":" + fields[0]);
        }
        return seen;
    }

    std::string Transact(const std::string& request) {
        Send(request);
        // This assumes the very next line is the reply, so it must not be used while reports are
        // being pushed.
        return Body(ReadLine());
    }

    RawPty pty_;
    std::string pending_;
    sim::PanelSimulator sim_;
};

TEST_F(PanelSimulatorTest, IdentifyAnswersWithTheConfiguredFields) {
    // With the default identity, six fields follow the command echo.
    EXPECT_EQ("020a01:0352:000305:0000:0000:04d2:0000", Transact("020a01"));

    sim::SimIdentity ident;
    ident.typeCode = 0x351;
    ident.version = 0x010309;  // 3.9 with the letter A
    ident.flags = 1;
    // Without the six-field form, the reply ends after the flags field, as the expected line
    // shows.
    ident.sixFields = false;
    sim_.SetIdentity(ident);
    EXPECT_EQ("020a7f:0351:010309:0000:0001", Transact("020a7f"));
}

TEST_F(PanelSimulatorTest, WriteThenReadReturnsTheWrittenValue) {
    sim::SimParam counter;
    counter.code = 0x0400;
    counter.type = sim::KIND_U32;
    sim_.SetParam(counter);

    struct Case {
        const char* write;
        const char* writeReply;
        const char* read;
        const char* readReply;
    };
    // The write command's second byte picks the kind: 9a for 8-bit, 9b for 16-bit, 9c for 32-bit,
    // 9d for decimal. The read reply then carries the kind as 01, 02, 04 or 03, followed by the
    // value.
    const Case cases[] = {
        {"029a0100cc02", "029a01:00cc:00", "02860200cc", "028602:00cc:00:01:02"},
        {"029b0300e20457", "029b03:00e2:00", "02860400e2", "028604:00e2:00:02:0457"},
        {"029c05040012345678", "029c05:0400:00", "0286060400", "028606:0400:00:04:12345678"},
        // -1.23 as a decimal: mantissa ff85, two decimals.
        {"029d070204ff8502", "029d07:0204:00", "0286080204", "028608:0204:00:03:ff8502"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.writeReply, Transact(c.write));
        EXPECT_EQ(c.readReply, Transact(c.read));
    }
    // The value is checked in the table itself, not only in the echoed reply.
    EXPECT_EQ(0x12345678u, sim_.Param(0x0400)->value);
}

TEST_F(PanelSimulatorTest, RefusesWritesOfTheWrongKindUnknownCodesAndRefusedParameters) {
    sim::SimParam locked;
    locked.code = 0x0401;
    locked.refused = true;
    locked.attribute = 0x08;
    sim_.SetParam(locked);

    // All three refusals answer with status 01 and otherwise echo the code.
    EXPECT_EQ("029b01:00cc:01", Transact("029b0100cc0002"));  // 204 is an 8-bit parameter
    EXPECT_EQ("029a02:7fff:01", Transact("029a027fff01"));
    EXPECT_EQ("029a03:0401:01", Transact("029a03040101"));
    // The refused 16-bit write left 204 at its value of 1.
    EXPECT_EQ(1u, sim_.Param(204)->value);
    // A refused parameter reads back its attribute with kind 00 and no value.
    EXPECT_EQ("028604:0401:08:00", Transact("0286040401"));
    // An unknown code reads as attribute 00 and kind 00.
    EXPECT_EQ("028605:7fff:00:00", Transact("0286057fff"));
}

TEST_F(PanelSimulatorTest, EnumeratesTheListAndReportsDamagedData) {
    sim::ParamTable table;
    sim::SimParam param;
    param.code = 204;
    param.dataError = true;
    param.attribute = 0x07;
    table.Set(param);
    param = sim::SimParam();
    param.code = 0x0210;
    param.type = sim::KIND_U16 | sim::SIGNED_FLAG;
    table.Set(param);
    table.SetListOrder({204, sim::kEmptyListIndex, 0x0210});
    sim_.SetTable(table);

    // The enumeration fields are the index, a status (01 for found), then the code and the kind.
    EXPECT_EQ("02b401:0000:01:00cc:01", Transact("02b4010000"));
    // The kEmptyListIndex slot answers with status 04 and no code.
    EXPECT_EQ("02b402:0001:04", Transact("02b4020001"));
    // Kind 82 is the 16-bit kind 02 with the signed flag set.
    EXPECT_EQ("02b403:0002:01:0210:82", Transact("02b4030002"));
    // An index past the end of the list answers with status 02.
    EXPECT_EQ("02b404:0003:02", Transact("02b4040003"));
    // Only bits 3-5 of the attribute carry the damage mark.
    EXPECT_EQ("028605:00cc:27:00", Transact("02860500cc"));
}

TEST_F(PanelSimulatorTest, IgnoresInvalidRequestsAndRecordsValidOnesInOrder) {
    SendRaw("020a0100\r\n");              // wrong checksum
    SendRaw("020a0\r\n");                 // lone digit
    SendRaw("02 a01f3\r\n");              // not hex
    EXPECT_EQ("", ReadLine(150));
    // The non-hex line and the odd-digit line are counted as bad checksums too.
    EXPECT_EQ(3, sim_.BadChecksumCount());

    std::string lfOnly = WithChecksum("02860900cc");
    lfOnly.erase(lfOnly.size() - 2, 1);   // drop the CR
    // The request then ends in a lone LF, which is still accepted.
    SendRaw(lfOnly);
    // The reply keeps the request's sequence, 09; 204 reads its default 8-bit value of 1.
    EXPECT_EQ("028609:00cc:00:01:01", Body(ReadLine()));
    Send("02860a00cd");
    EXPECT_EQ("02860a:00cd:00:01:01", Body(ReadLine()));

    Send("029a0b00cc");                   // the value is missing
    Send("02ee0c");                       // unknown command
    // The unanswered requests are still recorded, which lets the test wait on the count instead of
    // on a reply.
    ASSERT_TRUE(sim_.WaitForRequests(4, 2000));
    EXPECT_EQ("", ReadLine(150));
    EXPECT_EQ(2, sim_.MalformedCount());
    // Recorded texts leave out the sequence byte: "02860900cc" is kept as "028600cc".
    EXPECT_EQ((std::vector<std::string>{"028600cc", "028600cd", "029a00cc", "02ee"}), sim_.RequestTexts());
    EXPECT_EQ(0x0a, sim_.Requests()[1].sequence);
    EXPECT_EQ(0xcdu, sim_.Requests()[1].param);
}

TEST_F(PanelSimulatorTest, PushesReportsOnlyWhileTheModeWordIsFfff) {
    sim_.SetPeriodicReports({sim::RelayReport(0x05)});
    sim_.SetReportPeriodMs(20);
    // Before command 30 sets the mode word to ffff, pushing is refused and nothing is sent.
    EXPECT_FALSE(sim_.PushReport(sim::ClockFaultReport()));
    EXPECT_EQ("", ReadLine(150));

    EXPECT_EQ("023001:ffff", Transact("023001ffff"));
    // The relay report repeats every 20 ms, so two lines arrive in a row.
    EXPECT_EQ("029700:05", Body(ReadLine()));
    EXPECT_EQ("029700:05", Body(ReadLine()));
    EXPECT_TRUE(sim_.PushReport(sim::ClockReport(0x12345678)));
    std::string line;
    // rfind at position 0 is a starts-with test; periodic relay lines are skipped until another
    // line comes.
    do line = ReadLine(); while (line.rfind("029700", 0) == 0);
    EXPECT_EQ("030000:00:12345678", Body(line));

    // A mode word of 0000 stops the periodic pushes, so nothing follows the reply.
    Send("0230020000");
    do line = ReadLine(); while (line.rfind("029700", 0) == 0);
    EXPECT_EQ("023002:0000", Body(line));
    EXPECT_EQ("", ReadLine(150));
}

// A mute panel sends nothing at all and takes no request into effect, while the line stays up;
// unmuted it answers and pushes again with the mode word it had.
TEST_F(PanelSimulatorTest, MutePanelSendsNothingAndComesBackAsItWas) {
    sim_.SetPeriodicReports({sim::RelayReport(0x05)});
    sim_.SetReportPeriodMs(20);
    EXPECT_EQ("023001:ffff", Transact("023001ffff"));
    EXPECT_EQ("029700:05", Body(ReadLine()));

    sim_.SetMute(true);
    // This drains a report that may have been sent before the mute took effect.
    ReadLine(100);  // a report already on its way
    Send("029a0200cc09");
    Send("020a03");
    // Requests are still recorded while muted, so waiting on three requests shows both were
    // received.
    ASSERT_TRUE(sim_.WaitForRequests(3, 2000));
    EXPECT_FALSE(sim_.PushReport(sim::ClockFaultReport()));
    EXPECT_EQ("", ReadLine(200));
    // The write of 9 to 204 made while muted did not take effect.
    EXPECT_NE(9u, sim_.Param(204)->value);
    EXPECT_FALSE(sim_.PeerClosed());

    sim_.SetMute(false);
    // The mode word ffff set before muting is kept, so reports resume without a new command 30.
    EXPECT_EQ(0xffff, sim_.ModeWord());
    EXPECT_EQ("029700:05", Body(ReadLine()));
    std::string line;
    Send("029a0400cc09");
    do line = ReadLine(); while (line.rfind("029700", 0) == 0);
    EXPECT_EQ("029a04:00cc:00", Body(line));
    EXPECT_EQ(9u, sim_.Param(204)->value);
}

TEST_F(PanelSimulatorTest, ReportBuildersWriteTheDecodedFieldCounts) {
    struct Case {
        sim::SimReport report;
        size_t fields;
    };
    const Case cases[] = {
        {sim::ThermometerReport(-200, 2400, 0x1234), 4},
        {sim::RelayReport(1), 1},
        {sim::AnalogInputReport(0, {}), 14},
        {sim::AnalogSecondReport(0, {}), 6},
        {sim::BusInputReport(0, 0, 2, {}), 6},
        {sim::AnalogOutputReport(0, 1.0f, 0.1f), 3},
        {sim::RegulatorStatusReport(0xA4, 0, {}), 4},
        {sim::RegulatorStatusReport(0xA5, 1, {}), 16},
        {sim::RegulatorStatusReport(0xA7, 0, {1, 2, 3}), 2},
        {sim::RegulatorStatusReport(0xA9, 2, {}), 5},
        {sim::RegulatorStatusReport(0xAC, 3, {}), 4},
        {sim::ClockReport(1), 2},
        {sim::ClockFaultReport(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fields, c.report.fields.size()) << int(c.report.code);
    // Two's complement: 65536 - 200 = 65336, which is 0xff38.
    EXPECT_EQ("ff38", sim::ThermometerReport(-200, 0, 0).fields[1]);  // 16-bit two's complement
}

TEST_F(PanelSimulatorTest, PlaysEachConfiguredRegulatorChannelForItsType) {
    // With no periodic reports, only regulator reports are pushed.
    sim_.SetPeriodicReports({});
    sim_.SetPlayRegulators(true);
    sim_.SetReportPeriodMs(40);
    EXPECT_EQ("023001:ffff", Transact("023001ffff"));

    struct Step {
        std::vector<std::string> writes;  // 8-bit writes: code, value
        std::set<std::string> seen;
    };
    const Step steps[] = {
        // The default table: threshold, PID, timed with option 0, channel 4 switched off.
        {{}, {"a4:00", "a7:00", "a5:01", "a7:01", "a8:01", "a9:01", "a6:02", "a7:02", "aa:02"}},
        // Written as the program's channel dialog writes them: channel 1 off, channel 2 an unknown
        // type, channel 3 timed with option 1, channel 4 PID.
        {{"00d300", "00d407", "024101", "00d602"}, {"a6:02", "a7:02", "ab:02", "a5:03", "a7:03", "a8:03", "a9:03"}},
        // The timed options past 1 share the last mode report.
        {{"024103", "00d301"}, {"a4:00", "a7:00", "a6:02", "a7:02", "ac:02", "a5:03", "a7:03", "a8:03", "a9:03"}},
    };
    for (const Step& step : steps) {
        for (const std::string& write : step.writes) {
            Send("029a10" + write);
            std::string line;
            // Pushed reports are skipped until the write reply, prefixed "029a10", comes or the
            // reads time out.
            do line = ReadLine(); while (!line.empty() && line.rfind("029a10", 0) != 0);
            // The reply echoes the write's first four digits, e.g. "00d3" from "00d300".
            EXPECT_EQ("029a10:" + write.substr(0, 4) + ":00", Body(line));
        }
        // A channel's reports take turns, so three seconds spans several 40 ms periods.
        EXPECT_EQ(step.seen, RegulatorReportsSeen(step.seen, 3000));
    }
}

TEST_F(PanelSimulatorTest, HangsUpWhenTheRequestAfterTheLastAnsweredOneArrives) {
    // Only the first request is answered; the one after it makes the simulator hang up.
    sim_.SetHangUpAfterRequests(1);
    EXPECT_EQ("020a01:0352:000305:0000:0000:04d2:0000", Transact("020a01"));
    Send("020a02");
    pollfd in = {pty_.slave, POLLIN, 0};
    ASSERT_EQ(1, poll(&in, 1, 2000));
    EXPECT_TRUE(in.revents & POLLHUP);
    // A hung-up terminal reads as end of file and refuses writes.
    char byte;
    EXPECT_EQ(0, read(pty_.slave, &byte, 1));
    EXPECT_EQ(-1, write(pty_.slave, "x", 1));
    EXPECT_EQ(EIO, errno);
    EXPECT_TRUE(sim_.HasHungUp());
}

TEST_F(PanelSimulatorTest, HoldsDropsAndDelaysReplies) {
    // The held reply is released when the next request arrives, ahead of that request's own reply.
    sim_.HoldNextReplies(1);
    Send("020a01");
    EXPECT_EQ("", ReadLine(150));
    Send("020a02");
    EXPECT_EQ("020a01", Body(ReadLine()).substr(0, 6));  // the late one, with its old sequence
    EXPECT_EQ("020a02", Body(ReadLine()).substr(0, 6));

    sim_.DropNextReplies(1);
    // The reply to 020a03 is dropped and command 86 gets no answer, so only 020a05's reply comes.
    sim_.SetSilentCommands({0x86});
    Send("020a03");
    Send("02860400cc");
    Send("020a05");
    EXPECT_EQ("020a05", Body(ReadLine()).substr(0, 6));
    EXPECT_EQ("", ReadLine(150));

    // The reply is not there after 100 ms but comes within ReadLine's 2000 ms default.
    sim_.SetReplyDelayMs(200);
    Send("020a06");
    EXPECT_EQ("", ReadLine(100));
    EXPECT_EQ("020a06", Body(ReadLine()).substr(0, 6));
}

TEST_F(PanelSimulatorTest, CorruptsChecksumsAndInterleavesGarbageOnRequest) {
    sim_.SetCorruptReplyChecksums(true);
    Send("020a01");
    std::string line = ReadLine();
    // The corrupted checksum leaves the pairs summing to 1 instead of 0.
    EXPECT_EQ(1, SumOfPairs(line)) << line;

    sim_.SetCorruptReplyChecksums(false);
    sim_.SetGarbageBeforeReplies(true);
    Send("020a02");
    // The garbage line comes first; it either sums to something other than 0 or is not hex and
    // gives -1.
    EXPECT_NE(0, SumOfPairs(ReadLine()));
    EXPECT_EQ("020a02", Body(ReadLine()).substr(0, 6));
}

TEST_F(PanelSimulatorTest, PacingSendsAbout960BytesPerSecond) {
    sim_.SetPacing(true);
    // At 960 bytes per second, 96 bytes take 96 / 960 s = 100 ms.
    const std::string bytes(94, 'x');  // with CR LF: 96 bytes, 100 ms on the wire
    Clock::time_point start = Clock::now();
    sim_.PushRawBytes(bytes + "\r\n");
    EXPECT_EQ(bytes, ReadLine(3000));
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_GE(ms, 95.0);
    EXPECT_LE(ms, 400.0);  // generous for sanitizer builds
}

}  // namespace
