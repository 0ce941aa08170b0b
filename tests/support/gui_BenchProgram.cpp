/*
 * Runs a window benchmark without the usual application main: it starts wxWidgets, sends warnings
 * and worse to standard error, applies the program's event modes and control style, then calls the
 * body inside an active GUI event loop and cleans up. RunEventLoopFor spins a nested loop for a
 * fixed time and then returns.
 */
#include "support/gui_BenchProgram.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <cstdio>

#include "app/EventModes.h"
#include "widgets/StateTransitions.h"

namespace {
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int RunWindowBenchmark(int argc, char** argv, const std::function<int()>& body) {
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot open the display (run under xvfb-run)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);
    // The program's own event modes and control style, as it sets them at start.
    SetProgramEventModes();
    SwitchOffStateTransitions();
    int rc = 1;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = body();
    }
    wxEntryCleanup();
    return rc;
}

void RunEventLoopFor(int milliseconds) {
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(milliseconds);
    loop.Run();
}
