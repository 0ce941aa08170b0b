// Settings that cannot be saved, seen from the main window: the user is told once, in Polish,
// over the window while it is still up, with the file and the reason; later failed saves (the
// window's geometry at its close) tell nothing more.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/SettingsSaveNotice.h"
#include "app/SettingsStore.h"
#include "support/gui_FrameFixture.h"
#include "support/gui_ModalAnswer.h"

namespace {

class SettingsSaveTest : public FrameFixture {
protected:
    // A folder in the file's place: no save can replace it, root's included.
    void BlockTheSettingsFile() {
        const std::string path = SettingsFilePath();
        std::remove(path.c_str());
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }

    // The window connected, then the settings file made unwritable, the notice expected.
    void ConnectWithTheFileBlocked(ModalAnswer& answer) {
        StoreSerialPort();
        CreateFrame();
        ASSERT_TRUE(WaitConnected());
        ASSERT_NO_FATAL_FAILURE(BlockTheSettingsFile());
        ExpectNotice(answer);
    }

    // Answers the notice, noting whether the main window was still shown under it.
    void ExpectNotice(ModalAnswer& answer) {
        answer.Expect([this](wxDialog*) {
            frameShownUnderNotice = FrameAlive() && frame->IsShown();
            return wxID_OK;
        });
    }

    void ExpectTheNoticeText(const ModalDialogRecord& record) {
        const std::string text = record.message.utf8_string();
        EXPECT_NE(text.find("Nie można zapisać ustawień programu (port, położenie okna)"), std::string::npos) << text;
        EXPECT_NE(text.find(SettingsFilePath()), std::string::npos) << text;
        EXPECT_NE(text.find(wxSysErrorMsgStr(EISDIR).utf8_string()), std::string::npos) << text;
        EXPECT_TRUE(frameShownUnderNotice);
    }

    bool frameShownUnderNotice = false;
};

// The first save that fails is that of the window's geometry at its close: the notice comes
// while the window is still shown, then the window goes.
TEST_F(SettingsSaveTest, FailureAtTheCloseIsToldOverTheWindowStillShown) {
    ModalAnswer answer;
    ASSERT_NO_FATAL_FAILURE(ConnectWithTheFileBlocked(answer));
    MyFrame* const window = frame;
    CloseFrame();
    ASSERT_EQ(answer.Records().size(), 1u);
    EXPECT_EQ(answer.Records()[0].owner, window);
    ExpectTheNoticeText(answer.Records()[0]);
}

// A save from a command fails first (the backup folder): told then; the failed save at the
// close tells nothing more.
TEST_F(SettingsSaveTest, FailureIsToldOnceNotAtEverySave) {
    ModalAnswer answer;
    ASSERT_NO_FATAL_FAILURE(ConnectWithTheFileBlocked(answer));
    wxConfigBase::Get()->Write(wxASCII_STR("/path/backup"), wxASCII_STR("/tmp"));
    EXPECT_FALSE(SaveSettings(frame));
    ASSERT_EQ(answer.Records().size(), 1u);
    ExpectTheNoticeText(answer.Records()[0]);
    CloseFrame();
    EXPECT_EQ(answer.Records().size(), 1u);
}

// No folder for the settings at all (no HOME, an account without a home folder): the notice
// names no file but says what is missing.
TEST_F(SettingsSaveTest, FailureWithoutAFolderSaysWhatIsMissing) {
    ModalAnswer answer;
    StoreSerialPort();
    CreateFrame();
    ASSERT_TRUE(WaitConnected());
    {
        wxLogNull quiet;  // the store's own error line is for the log
        delete wxConfigBase::Set(new SettingsStore(std::string(), std::string(), 0));
    }
    ExpectNotice(answer);
    wxConfigBase::Get()->Write(wxASCII_STR("/path/backup"), wxASCII_STR("/tmp"));
    {
        wxLogNull quiet;
        EXPECT_FALSE(SaveSettings(frame));
    }
    ASSERT_EQ(answer.Records().size(), 1u);
    const std::string text = answer.Records()[0].message.utf8_string();
    EXPECT_EQ(text, "Nie można zapisać ustawień programu (port, położenie okna):\nnie można ustalić folderu, w którym "
                    "mają się znaleźć.\n\nPrzyczyna: zmienna HOME nie jest ustawiona, a konto użytkownika nie ma "
                    "katalogu domowego")
        << text;
    EXPECT_TRUE(frameShownUnderNotice);
}

}  // namespace
