// Saving the settings from a window: the first save of the run that fails is told to the user,
// over that window, once. The log has every failure (see SettingsStore).
#pragma once

class wxWindow;

// Flushes the global store; on a failed save not told yet, shows the notice over parent.
// False when the settings could not be saved.
bool SaveSettings(wxWindow* parent);

// Shows the notice for a failed save not told yet (one made by DeleteSetting, say).
void TellUnsavedSettings(wxWindow* parent);
