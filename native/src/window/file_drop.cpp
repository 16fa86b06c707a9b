#include "window/file_drop.h"

#include "window/drag_message.h"
#include "window/uri_list.h"

namespace tessarel {

namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag from another program that offers a list of files. A drag that
// began in this program (text moved inside the page) has a source widget.
bool carries_files(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  return false;
}

// Over-events come with every pointer motion; the page needs them only to
// keep its look, so a few a second are enough.
constexpr gint64 kOverEveryUs = 100 * 1000;

}  // namespace

FileDrop::~FileDrop() {
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void FileDrop::attach(WebKitWebView* view) {
  view_ = view;
  // Cleared when the view goes first, as it does with its window.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view, "drag-motion", G_CALLBACK(&FileDrop::on_motion), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(&FileDrop::on_leave), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&FileDrop::on_drop), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(&FileDrop::on_data), this);
}

gboolean FileDrop::on_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer self) {
  auto* drop = static_cast<FileDrop*>(self);
  if (!carries_files(context)) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  const gint64 now = g_get_monotonic_time();
  if (drop->over_.get() != context) {
    drop->over_ = g_ref_new(context);
    drop->last_over_ = now;
    drop->send_(drag_message(DragStage::Enter));
  } else if (now - drop->last_over_ >= kOverEveryUs) {
    drop->last_over_ = now;
    drop->send_(drag_message(DragStage::Over));
  }
  return TRUE;  // WebKit never sees it, so it cannot open the file
}

void FileDrop::on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer self) {
  auto* drop = static_cast<FileDrop*>(self);
  if (!carries_files(context)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK leaves the widget before it drops on it too: the drop follows.
  drop->over_.reset();
  drop->send_(drag_message(DragStage::Leave));
}

gboolean FileDrop::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self) {
  auto* drop = static_cast<FileDrop*>(self);
  if (!carries_files(context)) return FALSE;
  drop->dropping_ = g_ref_new(context);
  drop->drop_x_ = x;
  drop->drop_y_ = y;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void FileDrop::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                       guint time, gpointer self) {
  auto* drop = static_cast<FileDrop*>(self);
  if (drop->dropping_.get() != context) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  drop->dropping_.reset();
  drop->over_.reset();
  std::vector<std::string> paths;
  const gint length = data ? gtk_selection_data_get_length(data) : -1;
  if (length > 0) {
    const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
    const char* host = g_get_host_name();
    paths = uri_list_paths(std::string_view(bytes, static_cast<size_t>(length)), host ? host : "");
  }
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  const double zoom = drop->view_ ? webkit_web_view_get_zoom_level(drop->view_) : 1;
  drop->send_(drag_message(DragStage::Drop, paths, drop->drop_x_, drop->drop_y_, zoom));
}

}  // namespace tessarel
