#include "widgets/StateTransitions.h"

#include <gtk/gtk.h>

void SwitchOffStateTransitions() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    // Only transitions: the theme's colours, sizes and animations (a spinner) stay as they are.
    gtk_css_provider_load_from_data(provider, "* { transition: none; }", -1, nullptr);
    // Above the theme, below the user's own style sheet (~/.config/gtk-3.0/gtk.css).
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}
