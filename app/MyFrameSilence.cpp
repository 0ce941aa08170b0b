// A panel that stops answering while its port stays open (its power or its line gone behind a
// USB serial converter) sends neither data nor an error: the driver only reports each wait of
// 1.5 s that passed without a byte. Values standing still then must not look live: once no
// report has come for kSilenceLimit while reports are expected, the read-outs and the shown
// regulator view go blank and the status bar says so. The limit lies between the driver's
// second and third idle tick, so the window blanks at the third one, 4.5 s after the last byte:
// several report periods, so a report late after a busy moment never blanks a live panel, yet
// old values stand for seconds, not minutes. The connection is left as it is, so a panel that
// answers again is shown again with its first report.
#include <wx/log.h>

#include "app/MyFrame.h"
#include "comm/PanelClient.h"

void MyFrame::RestartSilenceWatch() {
    m_reportsPaused = false;
    m_lastReport = std::chrono::steady_clock::now();
}

void MyFrame::NoteReportArrived() {
    if (!m_connected) return;
    m_lastReport = std::chrono::steady_clock::now();
    if (!m_panelSilent) return;
    m_panelSilent = false;
    wxLogMessage(wxASCII_STR("The panel sends its reports again"));
    ShowStatusText(m_panelStatusText);
}

bool MyFrame::ReportsExpected() const {
    // A remote operator may switch the reports off, and the panel then rightly sends nothing:
    // while assistance relays, only the operator knows what the panel should send.
    return m_connected && !m_closing && !m_reportsPaused && m_assistState != 1 &&
           m_client->GetState() == CLIENT_STARTED;
}

void MyFrame::CheckForSilence() {
    if (m_panelSilent || !ReportsExpected()) return;
    const auto silentFor = std::chrono::steady_clock::now() - m_lastReport;
    if (silentFor < kSilenceLimit) return;
    m_panelSilent = true;
    wxLogWarning(wxASCII_STR("No report from the panel for %ld ms: live values blanked"),
                 static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(silentFor).count()));
    BlankReadouts();
    ShowStatusText(wxString::FromUTF8("Panel nie odpowiada"));
}

bool MyFrame::PauseReports() {
    m_reportsPaused = true;
    return m_client->SetMode(PanelClient::kReportsOff);
}
