#include "widgets/ListCursor.h"

#include <wx/listbox.h>

#include <gtk/gtk.h>

namespace {
// A list box of wxGTK is a scrolled window around a tree view of one column.
GtkTreeView* TreeViewOf(wxListBox* list) {
    GtkWidget* handle = list ? list->GetHandle() : nullptr;
    if (!handle) return nullptr;
    if (GTK_IS_TREE_VIEW(handle)) return GTK_TREE_VIEW(handle);
    if (!GTK_IS_BIN(handle)) return nullptr;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(handle));
    return child && GTK_IS_TREE_VIEW(child) ? GTK_TREE_VIEW(child) : nullptr;
}
}  // namespace

void SetListCursor(wxListBox* list, int row) {
    GtkTreeView* view = TreeViewOf(list);
    if (!view || row < 0 || row >= static_cast<int>(list->GetCount())) return;
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
    gtk_tree_path_free(path);
}
