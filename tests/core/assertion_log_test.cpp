// A toolkit assertion in the running program: logged at error level with its place, condition
// and message, and the program goes on.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/log.h>

#include <string>
#include <vector>

#include "app/AssertionLog.h"

namespace {

class RecordingLog : public wxLog {
public:
    RecordingLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~RecordingLog() override { wxLog::SetActiveTarget(previous); }
    std::vector<std::pair<wxLogLevel, std::string>> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        lines.emplace_back(level, message.utf8_string());
    }

private:
    wxLog* previous;
};

int checkLine = 0;

bool ReturnsAfterAssertion(int value) {
    checkLine = __LINE__ + 1;
    wxCHECK_MSG(value > 1, false, wxASCII_STR("value too small"));
    return true;
}

}  // namespace

TEST(AssertionLogTest, AssertionIsLoggedAndTheProgramGoesOn) {
    // The tests' own handler fails the test; the program's is put in place for this test alone.
    const wxAssertHandler_t testsHandler = wxSetAssertHandler(nullptr);
    LogToolkitAssertions();
    RecordingLog log;
    const bool result = ReturnsAfterAssertion(0);
    wxSetAssertHandler(testsHandler);

    EXPECT_FALSE(result);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, wxLOG_Error);
    const std::string& text = log.lines[0].second;
    EXPECT_NE(text.find("assertion_log_test.cpp:" + std::to_string(checkLine)), std::string::npos) << text;
    EXPECT_NE(text.find("ReturnsAfterAssertion"), std::string::npos) << text;
    EXPECT_NE(text.find("value > 1"), std::string::npos) << text;
    EXPECT_NE(text.find("value too small"), std::string::npos) << text;
}
