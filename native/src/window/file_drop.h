#pragma once
// Files dragged onto the window from other programs. WebKit would open a
// dropped file as a web page; instead the window takes drags that carry
// a list of files itself and tells the page each stage, with the local
// paths and the place of the drop. Drags inside the page, and drags of
// text from other programs, stay WebKit's.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "base/gobject.h"

namespace tessarel {

class FileDrop {
public:
  /// `send` gets each stage's payload (see drag_message.h). Main thread only.
  explicit FileDrop(std::function<void(std::string payload)> send) : send_(std::move(send)) {}
  ~FileDrop();
  FileDrop(const FileDrop&) = delete;
  FileDrop& operator=(const FileDrop&) = delete;

  /// Takes the file drags of `view`, which must outlive this or be detached.
  void attach(WebKitWebView* view);

private:
  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
  static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
  static void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint info,
                      guint time, gpointer self);

  std::function<void(std::string)> send_;
  WebKitWebView* view_ = nullptr;
  /// The drag over the view now, and the one whose drop waits for its data.
  GRef<GdkDragContext> over_;
  GRef<GdkDragContext> dropping_;
  gint drop_x_ = 0;
  gint drop_y_ = 0;
  gint64 last_over_ = 0;
};

}  // namespace tessarel
