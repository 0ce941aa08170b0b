// The keyboard cursor of a list box: the row that the arrow keys move on from and that Space
// chooses. The toolkit keeps it apart from the selection, and setting the selection from code
// leaves it where the user last moved it.
#pragma once

class wxListBox;

// Puts the cursor on row and selects that row (the list may report the selection as a
// choice, as a click on the row would). A row outside the list is ignored.
void SetListCursor(wxListBox* list, int row);
