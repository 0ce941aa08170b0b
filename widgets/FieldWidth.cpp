#include "widgets/FieldWidth.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace {
// The field's padding and border left and right of its text, from the GTK entry's own style:
// the area its text is drawn in is exactly that much narrower than the field. (The toolkit's
// GetSizeFromTextSize gives a pixel less for a field not yet shown and more once it is.)
int SideMargins(const wxTextCtrl* field) {
    GtkWidget* entry = field->GetHandle();
    if (!entry || !GTK_IS_WIDGET(entry)) return field->GetSizeFromTextSize(0).GetWidth();
    GtkStyleContext* style = gtk_widget_get_style_context(entry);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder padding{}, border{};
    gtk_style_context_get_padding(style, state, &padding);
    gtk_style_context_get_border(style, state, &border);
    return padding.left + padding.right + border.left + border.right;
}
}  // namespace

int FieldWidthFor(const wxTextCtrl* field, const std::vector<wxString>& texts, int minWidth) {
    wxClientDC dc(const_cast<wxTextCtrl*>(field));
    dc.SetFont(field->GetFont());
    int widest = 0;
    for (const wxString& text : texts) widest = std::max(widest, dc.GetTextExtent(text).GetWidth());
    return std::max(minWidth, widest + SideMargins(field));
}

void SetFieldWidth(wxTextCtrl* field, const std::vector<wxString>& texts, int minWidth) {
    const int width = FieldWidthFor(field, texts, minWidth);
    field->SetMinSize(wxSize(width, field->GetMinSize().GetHeight()));
    field->SetSize(wxSize(width, field->GetSize().GetHeight()));
}
