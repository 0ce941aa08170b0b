#include "app/MyApp.h"

#include <wx/config.h>

#include "app/EventModes.h"
#include "app/LogTarget.h"
#include "app/MyFrame.h"
#include "app/ProgramLocale.h"
#include "widgets/StateTransitions.h"

bool MyApp::OnInit() {
    // Before anything can log: the toolkit's own target would show errors in message boxes.
    InstallLogTarget();
    // Before any window: the toolkit's and GTK's texts follow the user's language.
    SetUpProgramLocale();
    // The modes hold for the whole process: set once, before any window is made.
    SetProgramEventModes();
    // Before any window: the controls are drawn in the style they keep.
    SwitchOffStateTransitions();
    m_frame = new MyFrame(wxASCII_STR("mirex"), wxPoint(50, 50), wxSize(450, 340));
    // Whichever road closes the main window, the program ends with it.
    m_frame->Bind(wxEVT_DESTROY, &MyApp::OnFrameDestroyed, this);
    m_frame->Show(true);
    SetTopWindow(m_frame);
    return true;
}

void MyApp::OnFrameDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != m_frame) return;
    m_frame = nullptr;
    ExitMainLoop();
}

int MyApp::OnExit() {
    // The store goes while the program's own log target is still active (the toolkit replaces it
    // after this), and none is made on demand later. Deleting the store saves nothing: the main
    // window saved the settings, and said so when it could not, while it was still up.
    wxConfigBase::DontCreateOnDemand();
    delete wxConfigBase::Set(nullptr);
    return 0;
}
