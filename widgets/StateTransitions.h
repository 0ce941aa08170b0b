// The program's controls change state (enabled, disabled) at once, without the theme's fade.
#pragma once

// Every wait for the panel disables the window it waits over and enables it again, several times
// a second while a dialog or editor reads. With the theme's colour transitions GTK draws each
// control's symbolic icons (a list's arrow, a check mark) in every colour the fade passes
// through, and keeps a pixel buffer for each colour for as long as the icon lives: about 1 kB
// per fade, never freed. Without the transitions a control is drawn in its two colours only.
// Call once GTK is initialised, before the first window is shown.
void SwitchOffStateTransitions();
