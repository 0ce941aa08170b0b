// The whole program as a user runs it: the built executable in a process of its own, its serial
// port on a pseudo-terminal served by the panel simulator, its settings and log in temporary
// directories. Windows are found and answered with xdotool on the shared display.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/SysfsFiles.h"
#include "sim/PanelSimulator.h"
#include "support/core_Pty.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Output of a shell command (xdotool), stripped of the final line feed.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename Condition>
bool WaitUntil(Condition done, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs in the program's process before it starts: a mount namespace of its own in which
// standIn is bind-mounted over target, so that the program alone sees the stand-in. False, with
// errno set, when the kernel refuses.
bool MountOverForThisProcess(const std::string& standIn, const std::string& target) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(standIn.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Why a process may not do the above here (not root, a kernel that refuses); empty when it may.
// Tried in a process of its own, which ends at once.
std::string MountRefusal(const std::string& standIn, const std::string& target) {
    const pid_t probe = fork();
    if (probe < 0) return std::string("fork: ") + std::strerror(errno);
    if (probe == 0) _exit(MountOverForThisProcess(standIn, target) ? 0 : errno);
    int status = 0;
    waitpid(probe, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
    return "the kernel refuses a private mount here (needs root): " +
           std::string(WIFEXITED(status) ? std::strerror(WEXITSTATUS(status)) : "the probe crashed");
}

// The home folder the password database gives this user.
std::string AccountHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// A password file like the system's, but with this user's home folder field empty.
std::string PasswdWithoutMyHome() {
    std::istringstream lines(ReadFile("/etc/passwd"));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');) fields.push_back(field);
        if (fields.size() >= 6 && fields[2] == std::to_string(getuid())) {
            fields[5].clear();
            line.clear();
            for (size_t i = 0; i < fields.size(); ++i) line += (i ? ":" : "") + fields[i];
            if (fields.size() == 6) line += ':';
        }
        text += line + '\n';
    }
    return text;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        // xdotool sees the program's windows only on an X server.
        if (wxGetDisplayInfo().type != wxDisplayX11) GTEST_SKIP() << "needs an X server (xdotool)";
        home = MakeTempDir("mirex-program");
        ASSERT_EQ(std::system(("mkdir -p '" + home + "/config' '" + home + "/state'").c_str()), 0);
        ASSERT_TRUE(pty.Open());
        ASSERT_TRUE(panel.Start(pty.TakeMaster(), true));
        WriteSettings(std::string());
    }

    // The settings file: the simulator's port, then extra as it stands (any bytes).
    void WriteSettings(const std::string& extra) {
        std::ofstream conf(SettingsPath(), std::ios::binary | std::ios::trunc);
        conf << "[com]\ntype=COM\nname=" << pty.slavePath << "\n" << extra;
    }
    std::string SettingsPath() const { return home + "/config/mirex.conf"; }

    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (immutable) SetImmutable(SettingsPath(), false);
        if (mounted) umount2((home + "/config").c_str(), MNT_DETACH);
        panel.Stop();
        pty.Close();
        if (!home.empty()) std::system(("rm -rf '" + home + "'").c_str());
    }

    // polish: the user's locale is pl_PL.UTF-8 (decimal comma, Polish messages of the system).
    // inChild, when set, runs in the new process just before the program starts (its
    // environment and mounts); what fails there ends the process with 126 and a line on stderr.
    void StartProgram(bool polish = false) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!stderrPath.empty()) {
                const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (err >= 0) dup2(err, 2);
            }
            // The simulator's end of the line must not stay open in the program.
            for (int fd = 3; fd < 1024; ++fd) close(fd);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
            if (inChild) inChild();
            if (polish) {
                setenv("LOCPATH", TestLocalePath(), 1);
                setenv("LANG", "pl_PL.UTF-8", 1);
                setenv("LC_ALL", "pl_PL.UTF-8", 1);
            }
            execl(MIREX_PROGRAM, MIREX_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Visible windows of the program with this exact title.
    std::vector<std::string> WindowsNamed(const std::string& title) const {
        std::string list =
            Shell("xdotool search --onlyvisible --pid " + std::to_string(child) + " --class mirex 2>/dev/null");
        std::vector<std::string> ids;
        std::istringstream lines(list);
        for (std::string id; std::getline(lines, id);)
            if (!id.empty() && Shell("xdotool getwindowname " + id + " 2>/dev/null") == title) ids.push_back(id);
        return ids;
    }

    struct Window {
        std::string id, title;
        wxRect rect;
    };
    // Every visible window of the program, whatever its title (a toolkit box included: the
    // process's windows share its class).
    std::vector<Window> VisibleWindows() const {
        std::vector<Window> windows;
        std::istringstream ids(
            Shell("xdotool search --onlyvisible --pid " + std::to_string(child) + " --class mirex 2>/dev/null"));
        for (std::string id; std::getline(ids, id);) {
            if (id.empty()) continue;
            Window window{id, Shell("xdotool getwindowname " + id + " 2>/dev/null"), wxRect()};
            std::istringstream geometry(Shell("xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
            for (std::string line; std::getline(geometry, line);) {
                const size_t equals = line.find('=');
                if (equals == std::string::npos) continue;
                const std::string key = line.substr(0, equals);
                const int value = std::atoi(line.c_str() + equals + 1);
                if (key == "X") window.rect.x = value;
                if (key == "Y") window.rect.y = value;
                if (key == "WIDTH") window.rect.width = value;
                if (key == "HEIGHT") window.rect.height = value;
            }
            windows.push_back(window);
        }
        return windows;
    }
    static std::string Describe(const std::vector<Window>& windows) {
        std::string text;
        for (const Window& w : windows)
            text += "\n  '" + w.title + "' at " + std::to_string(w.rect.x) + "," + std::to_string(w.rect.y) + " " +
                    std::to_string(w.rect.width) + "x" + std::to_string(w.rect.height);
        return text;
    }

    // The program connects to the panel and then shows its main window alone, wholly on the
    // screen: no toolkit box at start or at idle time after it.
    void ExpectConnectedMainWindowAloneOnScreen() {
        ASSERT_TRUE(panel.WaitForRequests(10, 15000)) << "the program did not connect" << Describe(VisibleWindows());
        std::vector<Window> windows;
        ASSERT_TRUE(WaitUntil([&] { return !(windows = VisibleWindows()).empty(); }, 5000));
        // Time for idle processing, when a toolkit log box would show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        windows = VisibleWindows();
        ASSERT_EQ(windows.size(), 1u) << Describe(windows);
        EXPECT_EQ(windows[0].title, "mirex");
        std::istringstream size(Shell("xdotool getdisplaygeometry"));
        wxRect screen;
        size >> screen.width >> screen.height;
        EXPECT_TRUE(screen.Contains(windows[0].rect)) << Describe(windows) << " on a screen of " << screen.width << "x"
                                                      << screen.height;
    }

    // Waits for the child's end; its wait status, or -1 when it still runs.
    int WaitExit(int timeoutMs) {
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutMs);
        if (!ended) return -1;
        child = -1;
        return status;
    }

    // "Program" > "Wyjście" from the keyboard: F10 opens the menu bar's first menu, Up reaches
    // its last item.
    void QuitFromTheMenu() {
        const std::vector<std::string> main = WindowsNamed("mirex");
        ASSERT_EQ(main.size(), 1u) << Describe(VisibleWindows());
        Shell("xdotool windowfocus --sync " + main[0] + " key F10 sleep 0.5 key Up sleep 0.2 key Return 2>/dev/null");
    }

    // Waits for the process to end by itself: exit status 0, no signal (no crash, no core).
    void ExpectCleanExit() {
        const int status = WaitExit(10000);
        ASSERT_NE(status, -1) << "the program is still running" << Describe(VisibleWindows());
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status)
                                       << (WCOREDUMP(status) ? " with a core dump" : "");
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    // The program's notice about the settings, answered: it has an empty title and stands over
    // the main window, still shown. Without it the test goes on (to the exit, in the cases that
    // used to crash there). The toolkit may replace a dialog's window while it comes up, so the
    // notice's window is looked up afresh at each step.
    void ExpectTheNoticeOverTheMainWindow() {
        if (WaitUntil([&] { return !WindowsNamed("").empty(); }, 5000)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            const std::vector<Window> windows = VisibleWindows();
            EXPECT_EQ(windows.size(), 2u) << Describe(windows);
            EXPECT_EQ(WindowsNamed("mirex").size(), 1u) << Describe(windows);
            if (const char* shots = std::getenv("MIREX_SHOT_DIR"))
                Shell(std::string("import -window root '") + shots + "/" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".png'");
            const bool answered = WaitUntil(
                [&] {
                    const std::vector<std::string> notices = WindowsNamed("");
                    if (notices.empty()) return true;
                    Shell("xdotool windowfocus --sync " + notices.back() + " key Return 2>/dev/null");
                    return WaitUntil([&] { return WindowsNamed("").empty(); }, 1000);
                },
                10000);
            EXPECT_TRUE(answered) << Describe(VisibleWindows());
        } else {
            ADD_FAILURE() << "no notice while the main window was up" << Describe(VisibleWindows());
        }
    }

    std::string Log() const { return ReadFile(home + "/state/mirex/mirex.log"); }
    bool IsLink(const std::string& path) const {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    std::string home;
    RawPty pty;
    sim::PanelSimulator panel;
    pid_t child = -1;
    bool immutable = false;
    bool mounted = false;
    std::function<void()> inChild;
    std::string stderrPath;  // the program's standard error goes there when set

    void QuitsWithSettingsThatCannotBeSaved();

    void LostLinkEndsTheProgramAfterItsOwnMessage();
    void StartsOnADamagedSettingsFile(const std::string& damage);
};

// The panel end goes away while connected: the user sees the program's own message only (no
// toolkit error box, before or after it is answered), the process ends cleanly once it is
// answered, and the driver's diagnostics are in the log file.
TEST_F(ProgramTest, LostLinkEndsTheProgramAfterItsOwnMessage) {
    StartProgram();
    LostLinkEndsTheProgramAfterItsOwnMessage();
}

// The same for a Polish user.
TEST_F(ProgramTest, LostLinkEndsTheProgramAfterItsOwnMessageUnderAPolishLocale) {
    StartProgram(true);
    LostLinkEndsTheProgramAfterItsOwnMessage();
}

void ProgramTest::LostLinkEndsTheProgramAfterItsOwnMessage() {
    // Identify, start of the reports, slot configuration and the seven input parameters.
    ASSERT_TRUE(panel.WaitForRequests(10, 15000)) << "the program did not connect";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    panel.HangUpNow();

    // The notice has an empty title.
    std::vector<std::string> notices;
    ASSERT_TRUE(WaitUntil([&] { return !(notices = WindowsNamed("")).empty(); }, 5000));
    // Time for idle processing, when a toolkit log box would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(WindowsNamed("mirex Error").empty());
    notices = WindowsNamed("");
    ASSERT_EQ(notices.size(), 1u) << Shell("for w in $(xdotool search --onlyvisible --pid " + std::to_string(child) + " --class mirex); do echo $w $(xdotool getwindowname $w) $(xdotool getwindowgeometry $w); done");

    Shell("xdotool windowfocus --sync " + notices[0] + " key Return 2>/dev/null");
    const int status = WaitExit(5000);
    ASSERT_NE(status, -1) << "the program is still running after its window closed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string log = ReadFile(home + "/state/mirex/mirex.log");
    EXPECT_NE(log.find("Unicom driver stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("ReadFile()"), std::string::npos) << log;
}

// A settings file with a line the toolkit's reader rejects: the program starts all the same,
// with the port it had, keeps the damaged file beside the new one and says so in the log.
TEST_F(ProgramTest, StartsOnASettingsFileWithAnEmptyKey) { StartsOnADamagedSettingsFile("=====\n"); }

// The same for the bytes a power cut leaves: stray bytes that are not UTF-8, and NULs.
TEST_F(ProgramTest, StartsOnASettingsFileWithStrayBytes) {
    StartsOnADamagedSettingsFile("\xFF\xFE\x80\x01\n" + std::string(64, '\0') + "\n");
}

void ProgramTest::StartsOnADamagedSettingsFile(const std::string& damage) {
    const std::string backup = "[path]\nbackup=/home/u/kopie-\xC5\x82\xC3\xB3" "d\xC5\xBA\n";
    WriteSettings("[main]\nx=100\n" + damage + "y=120\n" + backup);
    const std::string damaged = ReadFile(SettingsPath());
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
    EXPECT_EQ(ReadFile(SettingsPath() + ".damaged"), damaged);
    const std::string settings = ReadFile(SettingsPath());
    EXPECT_NE(settings.find("[main]\nx=100\ny=120\n" + backup), std::string::npos) << settings;
    const std::string log = ReadFile(home + "/state/mirex/mirex.log");
    EXPECT_NE(log.find("Settings file " + SettingsPath() + " was damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("kept as " + SettingsPath() + ".damaged"), std::string::npos) << log;
}

// The settings file cannot be written: immutable (root cannot replace it either), or in a folder
// mounted read-only. The program starts, connects and works; quitting from the menu shows the
// program's one notice while its window is up (no toolkit box), the process then ends with 0 (no
// crash at the exit), the file is as it was and nothing is left beside it; the log has the error.
TEST_F(ProgramTest, QuitsWithAnImmutableSettingsFile) {
    const std::string refused = SetImmutable(SettingsPath(), true);
    if (!refused.empty()) GTEST_SKIP() << refused;
    immutable = true;
    QuitsWithSettingsThatCannotBeSaved();
}

TEST_F(ProgramTest, QuitsWithTheSettingsInAReadOnlyFolder) {
    const std::string config = home + "/config";
    if (mount(config.c_str(), config.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "the kernel refuses a bind mount here (needs root): " << std::strerror(errno);
    mounted = true;
    if (mount(nullptr, config.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "the kernel refuses a read-only remount here: " << std::strerror(errno);
    QuitsWithSettingsThatCannotBeSaved();
}

void ProgramTest::QuitsWithSettingsThatCannotBeSaved() {
    const std::string before = ReadFile(SettingsPath());
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
    QuitFromTheMenu();

    ExpectTheNoticeOverTheMainWindow();
    ExpectCleanExit();
    EXPECT_EQ(ReadFile(SettingsPath()), before);
    EXPECT_EQ(platform::DirectoryEntries(home + "/config"), std::vector<std::string>{"mirex.conf"});
    EXPECT_NE(Log().find("Settings not saved to " + SettingsPath()), std::string::npos) << Log();
}

// A folder where the settings file should be: the program starts with default settings (no
// stored port: the port dialog asks for one), leaves the folder as it is and says why in the log.
TEST_F(ProgramTest, StartsOnAFolderInTheSettingsFilesPlace) {
    std::remove(SettingsPath().c_str());
    ASSERT_EQ(mkdir(SettingsPath().c_str(), 0700), 0);
    StartProgram();
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitUntil([&] { return !(dialogs = WindowsNamed("Port komunikacyjny")).empty(); }, 10000))
        << Describe(VisibleWindows());
    EXPECT_EQ(WindowsNamed("mirex").size(), 1u) << Describe(VisibleWindows());
    EXPECT_EQ(WaitExit(0), -1) << "the program ended";
    EXPECT_NE(Log().find("Settings file " + SettingsPath() + " cannot be read (Is a directory)"), std::string::npos)
        << Log();
    struct stat info;
    ASSERT_EQ(stat(SettingsPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(platform::DirectoryEntries(SettingsPath()).empty());
}

// The settings file is a link into a dotfile folder: after a quit it is still a link, and the
// file it points to has the new settings (the window's geometry) beside the stored port.
TEST_F(ProgramTest, LinkedSettingsFileStaysALinkAfterAQuit) {
    const std::string dots = home + "/dots";
    ASSERT_EQ(mkdir(dots.c_str(), 0700), 0);
    ASSERT_EQ(std::rename(SettingsPath().c_str(), (dots + "/mirex.conf").c_str()), 0);
    ASSERT_EQ(symlink("../dots/mirex.conf", SettingsPath().c_str()), 0);
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
    QuitFromTheMenu();
    ExpectCleanExit();
    EXPECT_TRUE(IsLink(SettingsPath()));
    const std::string settings = ReadFile(dots + "/mirex.conf");
    EXPECT_NE(settings.find("name=" + pty.slavePath + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[main]\nx="), std::string::npos) << settings;
    EXPECT_EQ(platform::DirectoryEntries(home + "/config"), std::vector<std::string>{"mirex.conf"});
}

// A link whose file is not made yet: the program starts with no stored port and asks for one;
// cancelled, the program ends, and the link is still a link whose file now holds the settings.
TEST_F(ProgramTest, LinkToAFileNotThereYetStaysALinkAfterAQuit) {
    const std::string dots = home + "/dots";
    ASSERT_EQ(mkdir(dots.c_str(), 0700), 0);
    std::remove(SettingsPath().c_str());
    ASSERT_EQ(symlink((dots + "/mirex.conf").c_str(), SettingsPath().c_str()), 0);
    StartProgram();
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitUntil([&] { return !(dialogs = WindowsNamed("Port komunikacyjny")).empty(); }, 10000))
        << Describe(VisibleWindows());
    Shell("xdotool windowfocus --sync " + dialogs[0] + " key Escape 2>/dev/null");
    ExpectCleanExit();
    EXPECT_TRUE(IsLink(SettingsPath()));
    EXPECT_NE(ReadFile(dots + "/mirex.conf").find("[main]\nx="), std::string::npos) << ReadFile(dots + "/mirex.conf");
}

// The window stood on a second monitor that is gone today: it opens on the screen.
TEST_F(ProgramTest, WindowStoredOnAMonitorThatIsGoneOpensOnTheScreen) {
    WriteSettings("[main]\nx=5000\ny=4000\n");
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
}

// A height no display holds: the window opens on the screen, as tall as it.
TEST_F(ProgramTest, WindowTallerThanTheScreenOpensOnIt) {
    WriteSettings("[main]\nx=100\ny=80\nhe=999999\n");
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
}

// A Polish technician's home under the plain C locale (a service, a cron job, a remote shell
// that does not forward the locale): the program connects through the port stored in
// HOME/.config/mirex.conf, logs under HOME/.local/state and saves the window's place at the quit
// into HOME/.config. Nothing goes into the account's home from the password database: a stand-in
// folder is mounted over it, for the program alone, and stays empty.
TEST_F(ProgramTest, KeepsItsFilesInAPolishHomeUnderTheCLocale) {
    const std::string account = AccountHome();
    if (account.empty()) GTEST_SKIP() << "this user has no home folder in the password database";
    const std::string standIn = home + "/account-home";
    ASSERT_EQ(mkdir(standIn.c_str(), 0700), 0);
    const std::string refused = MountRefusal(standIn, account);
    if (!refused.empty()) GTEST_SKIP() << refused;

    // "Użytkownik Łódź/żółć": letters the C locale cannot convert, and a space.
    const std::string user = home + "/U\xC5\xBCytkownik \xC5\x81\xC3\xB3" "d\xC5\xBA/\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";
    ASSERT_EQ(std::system(("mkdir -p '" + user + "/.config'").c_str()), 0);
    WriteWholeFile(user + "/.config/mirex.conf", ReadFile(SettingsPath()));
    inChild = [&] {
        if (!MountOverForThisProcess(standIn, account)) {
            std::perror("mount");
            _exit(126);
        }
        setenv("HOME", user.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
        unsetenv("LANGUAGE");
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
    };
    StartProgram();
    ExpectConnectedMainWindowAloneOnScreen();
    QuitFromTheMenu();
    ExpectCleanExit();

    const std::string settings = ReadFile(user + "/.config/mirex.conf");
    EXPECT_NE(settings.find("name=" + pty.slavePath + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[main]\nx="), std::string::npos) << settings;
    const std::string log = ReadFile(user + "/.local/state/mirex/mirex.log");
    EXPECT_NE(log.find("TX:"), std::string::npos) << log;
    const std::vector<std::string> written = platform::DirectoryEntries(standIn);
    EXPECT_TRUE(written.empty()) << "written into the account's home: " << written.front();
    EXPECT_TRUE(platform::DirectoryEntries(home + "/state").empty());
}

// No home anywhere: HOME unset and this user's entry in the password database without a home
// folder (a stand-in password file, mounted for the program alone). The program starts with
// default settings (the port dialog asks for a port), standard error says once that the log is
// lost, and at the quit the user is told that the settings cannot be saved; the program then
// ends cleanly.
TEST_F(ProgramTest, WithNoHomeAnywhereSaysSoAndQuitsCleanly) {
    const std::string passwd = home + "/passwd";
    WriteWholeFile(passwd, PasswdWithoutMyHome());
    const std::string refused = MountRefusal(passwd, "/etc/passwd");
    if (!refused.empty()) GTEST_SKIP() << refused;
    stderrPath = home + "/stderr";
    inChild = [&] {
        if (!MountOverForThisProcess(passwd, "/etc/passwd")) {
            std::perror("mount");
            _exit(126);
        }
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    };
    StartProgram();
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitUntil([&] { return !(dialogs = WindowsNamed("Port komunikacyjny")).empty(); }, 10000))
        << Describe(VisibleWindows()) << ReadFile(stderrPath);
    Shell("xdotool windowfocus --sync " + dialogs[0] + " key Escape 2>/dev/null");
    ExpectTheNoticeOverTheMainWindow();
    ExpectCleanExit();

    const std::string err = ReadFile(stderrPath);
    EXPECT_EQ(Count(err, "mirex: no folder for the log file can be found"), 1u) << err;
    EXPECT_NE(err.find("Settings not saved: no folder for the settings file"), std::string::npos) << err;
    EXPECT_EQ(platform::DirectoryEntries(home + "/config"), std::vector<std::string>{"mirex.conf"});
    EXPECT_TRUE(platform::DirectoryEntries(home + "/state").empty());
}

}  // namespace
