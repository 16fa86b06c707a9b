#pragma once
// Pinch zooming in the window. WebKitGTK zooms the page by itself on a
// pinch (it scales the whole view), which would fight the page's own zoom,
// so the shell takes the pinch from it: a touchpad pinch never reaches the
// web view, and on a touch screen the fingers of a pinch stop reaching it
// from the second finger on. The shell sends the page the gesture's steps
// instead: `tessarel://zoom-pinch` for a touchpad and `tessarel://zoom-gesture`
// for a touch screen, each with a zoom factor.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <set>

#include "base/bridge.h"
#include "base/gobject.h"
#include "window/pinch_steps.h"

namespace tessarel {

class PinchZoom {
public:
  explicit PinchZoom(EventEmitter& events) : events_(events) {}
  ~PinchZoom();
  PinchZoom(const PinchZoom&) = delete;
  PinchZoom& operator=(const PinchZoom&) = delete;

  /// Takes the pinch from `view` (called once, when the view is made).
  void attach(WebKitWebView* view);

  /// The touchpad pinch handler: one phase of a gesture with its scale since
  /// it began. Real touchpad events come here; test builds feed it too.
  void touchpad(GdkTouchpadGesturePhase phase, double scale);

private:
  static gboolean on_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_touch_scale(GtkGestureZoom* gesture, gdouble scale, gpointer self);
  static void on_touch_begin(GtkGesture* gesture, GdkEventSequence* sequence, gpointer self);
  static void on_touch_end(GtkGesture* gesture, GdkEventSequence* sequence, gpointer self);
  bool touch(const GdkEvent* event);
  void send(const char* event, const std::vector<double>& factors);

  EventEmitter& events_;
  WebKitWebView* view_ = nullptr;  // owned by the window
  gulong handler_ = 0;
  PinchTracker pad_;
  PinchTracker screen_;
  GRef<GtkGesture> zoom_;
  /// Touch sequences down on the view; those begun while another was
  /// down belong to a pinch and never reach the view.
  std::set<GdkEventSequence*> down_;
  std::set<GdkEventSequence*> held_;
};

}  // namespace tessarel
