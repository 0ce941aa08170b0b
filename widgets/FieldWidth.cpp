#include "widgets/FieldWidth.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace {
// The field's padding and border left and right of its text. The toolkit's own estimate
// (GetSizeFromTextSize) falls a pixel short of GTK's entry, so the entry's style is read too and
// the larger of the two is taken.
int SideMargins(const wxTextCtrl* field) {
    int margins = field->GetSizeFromTextSize(0).GetWidth();
    GtkWidget* entry = field->GetHandle();
    if (entry && GTK_IS_WIDGET(entry)) {
        GtkStyleContext* style = gtk_widget_get_style_context(entry);
        const GtkStateFlags state = gtk_style_context_get_state(style);
        GtkBorder padding{}, border{};
        gtk_style_context_get_padding(style, state, &padding);
        gtk_style_context_get_border(style, state, &border);
        margins = std::max(margins, padding.left + padding.right + border.left + border.right);
    }
    return margins;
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
