// The program's locale, set up as at start for a user's desktop language: on a Polish desktop
// the toolkit's and GTK's own texts (file choosers, a text field's menu, stock buttons) are
// Polish, while numbers are still shown and read with '.' as the point; under the "C" locale the
// toolkit's texts stay English.
#include <gtest/gtest.h>
#include <libintl.h>
#include <wx/datetime.h>
#include <wx/stockitem.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FrameIds.h"
#include "app/ProgramLocale.h"
#include "comm/ConfigBackupFile.h"
#include "comm/NumberText.h"
#include "regulators/TimedTimeText.h"
#include "sim/ParamTable.h"
#include "support/gui_ConfigFixture.h"
#include "support/gui_ModalAnswer.h"
#include "support/test_support.h"

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// A desktop whose language environment names this locale (LANG and LC_ALL, from the tests' own
// locale directory), with the program's locale set up as the program does at start. Puts the
// environment, the C library's locale and the toolkit's translations back when it goes.
class UserDesktop {
public:
    explicit UserDesktop(const char* locale) : previousLocale(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"LANG", "LC_ALL", "LANGUAGE", "LOCPATH"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        setenv("LOCPATH", TestLocalePath(), 1);
        setenv("LANG", locale, 1);
        setenv("LC_ALL", locale, 1);
        unsetenv("LANGUAGE");  // a desktop's preference list would override LC_ALL for gettext
        ready = SetUpProgramLocale();
    }
    ~UserDesktop() {
        wxTranslations::Set(nullptr);  // the tests run without the toolkit's translations
        std::setlocale(LC_ALL, previousLocale.c_str());
        for (const Saved& s : saved) {
            if (s.present) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
    }
    UserDesktop(const UserDesktop&) = delete;
    UserDesktop& operator=(const UserDesktop&) = delete;

    bool ready = false;

private:
    struct Saved {
        const char* name;
        std::string value;
        bool present;
    };
    std::string previousLocale;
    std::vector<Saved> saved;
};

struct TextCase {
    const char* where;  // "wx": the toolkit's catalog; else a gettext domain (GTK's "gtk30")
    const char* english;
    const char* polish;
};

// The toolkit's own labels: the stock Cancel of the remote panel choice and of the file
// choosers, and the file filter's name.
std::string Translated(const TextCase& c) {
    if (std::string(c.where) == "wx") {
        if (std::string(c.english) == "&Cancel") return Utf8(wxGetStockLabel(wxID_CANCEL));
        return Utf8(wxGetTranslation(wxString::FromUTF8(c.english)));
    }
    return dgettext(c.where, c.english);
}

const TextCase kTexts[] = {
    {"wx", "&Cancel", "&Anuluj"},
    {"wx", "Files (%s)", "Pliki (%s)"},
    // The file choosers: buttons, the name field and the places.
    {"gtk30", "_Cancel", "_Anuluj"},
    {"gtk30", "_Save", "_Zapisz"},
    {"gtk30", "_Open", "_Otwórz"},
    {"gtk30", "Name", "Nazwa"},
    {"gtk30", "Home", "Katalog domowy"},
    {"gtk30", "Other Locations", "Inne położenia"},
    // A text field's menu.
    {"gtk30", "Cu_t", "_Wytnij"},
    {"gtk30", "_Copy", "S_kopiuj"},
    {"gtk30", "_Paste", "Wk_lej"},
    {"gtk30", "_Delete", "_Usuń"},
    {"gtk30", "Select _All", "Z_aznacz wszystko"},
};

TEST(ProgramLocale, ToolkitTextsFollowThePolishDesktop) {
    UserDesktop polish("pl_PL.UTF-8");
    ASSERT_TRUE(polish.ready) << "pl_PL.UTF-8 is missing from " << TestLocalePath();
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "pl_PL.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const TextCase& c : kTexts) EXPECT_EQ(Translated(c), c.polish) << c.where << " " << c.english;
}

// The "C" locale, and a desktop language whose locale is not installed (the program goes on in
// the "C" locale): the texts stay English, numbers keep the point.
TEST(ProgramLocale, ToolkitTextsStayEnglishUnderTheCLocale) {
    const struct {
        const char* locale;
        bool ready;
    } desktops[] = {{"C", true}, {"xx_XX.UTF-8", false}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(d.locale);
        UserDesktop desktop(d.locale);
        EXPECT_EQ(desktop.ready, d.ready);
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
        for (const TextCase& c : kTexts) EXPECT_EQ(Translated(c), c.english) << c.where;
    }
}

// The program's own number texts on a Polish desktop, whose LC_NUMERIC writes a decimal comma.
TEST(ProgramLocale, NumbersKeepThePointOnAPolishDesktop) {
    UserDesktop polish("pl_PL.UTF-8");
    ASSERT_TRUE(polish.ready) << "pl_PL.UTF-8 is missing from " << TestLocalePath();
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    EXPECT_STREQ(printed, "1.5");                                          // every printf-made text
    EXPECT_EQ(Utf8(TimedTimeText(15, false)), "1.5");                      // a value shown in a view
    EXPECT_EQ(Utf8(wxString::Format(wxASCII_STR("%.3f"), 1.0)), "1.000");  // a dialog's field

    double value = 0;
    EXPECT_TRUE(ParseDecimalText(wxASCII_STR("1.5"), &value));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(ParseDecimalText(wxASCII_STR("1,5"), &value));
    DecimalValue decimal;
    ASSERT_TRUE(ParseDecimalValueText(wxASCII_STR("1.5"), &decimal));
    EXPECT_EQ(decimal.mantissa, 15);
    EXPECT_EQ(decimal.decimals, 1);

    // The backup's file name and header keep their fixed numeric date and time.
    const wxDateTime when(7, wxDateTime::Dec, 2026, 23, 50, 5);
    EXPECT_EQ(Utf8(DefaultBackupFileName(0x352, 1234, when)), "qm352-1234-261207-2350.conf");
    EXPECT_EQ(FormatBackupHeader(0x352, 0, 3, 5, 1234, when), "# QM-352 ver=000305 sn=1234\n# 2026-12-07 23:50:05\n");
}

using ProgramLocaleCommands = ConfigFixture;

// End to end on a Polish desktop: "1.5" typed into a user variable is written as 000f01, and
// the 4-20 mA factors show with '.' and go back unchanged on OK.
TEST_F(ProgramLocaleCommands, TypedAndShownNumbersKeepThePoint) {
    UserDesktop polish("pl_PL.UTF-8");
    ASSERT_TRUE(polish.ready) << "pl_PL.UTF-8 is missing from " << TestLocalePath();
    Connect();

    {
        ModalAnswer typed;
        typed.Expect([&](wxDialog* dialog) {
            Texts(dialog).at(0)->ChangeValue(wxASCII_STR("1.5"));
            ModalAnswer::Click(dialog, wxID_OK);
            return static_cast<int>(dialog->IsModal() ? wxID_CANCEL : wxID_NONE);  // refused: stop there
        });
        RunMenu(ID_USER_VAR);
        EXPECT_EQ(typed.Records().size(), 1u) << "a message instead of the write";
    }
    const WriteList userVariables = Writes();
    ASSERT_FALSE(userVariables.empty());
    EXPECT_EQ(userVariables[0], (ParamWrite{192, 0x000f01}));
    EXPECT_EQ(sim::PackDecimal(15, 1), 0x000f01u);

    panel.ClearRequests();
    std::vector<std::string> shown;
    {
        ModalAnswer unchanged;
        unchanged.Expect([&](wxDialog* dialog) {
            for (wxTextCtrl* text : Texts(dialog)) shown.push_back(Utf8(text->GetValue()));
            ModalAnswer::Click(dialog, wxID_OK);
            return static_cast<int>(dialog->IsModal() ? wxID_CANCEL : wxID_NONE);  // refused: stop there
        });
        RunMenu(ID_I420_CALIB);
        EXPECT_EQ(unchanged.Records().size(), 1u) << "a message instead of the write";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1.000", "1.000", "1.000", "1.000"}));
    EXPECT_EQ(Writes(), (WriteList{{226, 1000}, {227, 1000}, {228, 1000}, {229, 1000}}));
}

}  // namespace
