// Clicks a button of the main window's regulator selector (ids 100..104) as a user does: the
// button is set and its click travels up to the window. False when there is no such button.
#pragma once

class MyFrame;

bool ClickRegulatorSelector(MyFrame* frame, int id);
