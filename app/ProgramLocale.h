// The program's locale. The toolkit leaves the C library in the "C" locale, so GTK's own texts
// (file chooser, a text field's menu) and the toolkit's (stock buttons, a file filter's name)
// would stay English on any desktop. This takes the user's locale for texts and characters and
// loads the toolkit's catalog for the user's language, while numbers keep '.' as the point in
// every printf, strtod and wxString conversion: the panel's values are shown and typed that way
// whatever the desktop's language.
#pragma once

// Call once on the GUI thread before any window is made and before any worker thread starts.
// Returns false (and logs why) when the C library cannot take the user's locale; the program
// then runs in the "C" locale with the toolkit's English texts, as it would without this call.
bool SetUpProgramLocale();
