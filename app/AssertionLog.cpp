#include "app/AssertionLog.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

void LogAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    // An assertion raised while this one is logged would come back here without end.
    static thread_local bool logging = false;
    if (logging) return;
    logging = true;
    wxLogError(wxASCII_STR("Toolkit assertion failed at %s:%d in %s(): %s%s%s"), file, line, function,
               condition, message.empty() ? wxString() : wxASCII_STR(": "), message);
    logging = false;
}

}  // namespace

void LogToolkitAssertions() { wxSetAssertHandler(LogAssertion); }
