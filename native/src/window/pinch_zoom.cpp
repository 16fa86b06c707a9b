#include "window/pinch_zoom.h"

#include <nlohmann/json.hpp>

namespace tessarel {

PinchZoom::~PinchZoom() {
  if (!view_) return;
  if (handler_) g_signal_handler_disconnect(view_, handler_);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void PinchZoom::attach(WebKitWebView* view) {
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view_));
  // Connected before the view's own handling of "event" runs (that is the
  // signal's class handler, run last): answering TRUE ends the event there.
  handler_ = g_signal_connect(view, "event", G_CALLBACK(&PinchZoom::on_event), this);
  gtk_widget_add_events(GTK_WIDGET(view), GDK_TOUCHPAD_GESTURE_MASK | GDK_TOUCH_MASK);
  // A zoom gesture of the shell's own, fed by hand with the touches.
  zoom_ = g_ref_adopt(gtk_gesture_zoom_new(GTK_WIDGET(view)));
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(zoom_.get()), GTK_PHASE_NONE);
  g_signal_connect(zoom_.get(), "scale-changed", G_CALLBACK(&PinchZoom::on_touch_scale), this);
  g_signal_connect(zoom_.get(), "begin", G_CALLBACK(&PinchZoom::on_touch_begin), this);
  g_signal_connect(zoom_.get(), "end", G_CALLBACK(&PinchZoom::on_touch_end), this);
}

void PinchZoom::send(const char* event, const std::vector<double>& factors) {
  for (double f : factors) events_.emit(event, nlohmann::json(f).dump());
}

void PinchZoom::touchpad(GdkTouchpadGesturePhase phase, double scale) {
  switch (phase) {
    case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN:
      pad_.begin();
      send("tessarel://zoom-pinch", pad_.update(scale));
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
      send("tessarel://zoom-pinch", pad_.update(scale));
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_END:
      send("tessarel://zoom-pinch", pad_.update(scale));
      pad_.end();
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_CANCEL:
      pad_.end();
      break;
  }
}

gboolean PinchZoom::on_event(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* zoom = static_cast<PinchZoom*>(self);
  switch (event->type) {
    case GDK_TOUCHPAD_PINCH:
      zoom->touchpad(static_cast<GdkTouchpadGesturePhase>(event->touchpad_pinch.phase), event->touchpad_pinch.scale);
      return TRUE;  // the web view never zooms by itself
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      return zoom->touch(event) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

bool PinchZoom::touch(const GdkEvent* event) {
  if (zoom_) gtk_event_controller_handle_event(GTK_EVENT_CONTROLLER(zoom_.get()), event);
  GdkEventSequence* seq = event->touch.sequence;
  switch (event->type) {
    case GDK_TOUCH_BEGIN: {
      const bool pinch = !down_.empty();
      down_.insert(seq);
      if (pinch) held_.insert(seq);
      return pinch;
    }
    case GDK_TOUCH_UPDATE:
      // While a pinch goes on, no finger moves the view (it would scroll or zoom it).
      return !held_.empty();
    default: {
      // The view sees the end of every touch it saw begin.
      down_.erase(seq);
      const bool held = held_.erase(seq) > 0;
      return held;
    }
  }
}

void PinchZoom::on_touch_begin(GtkGesture*, GdkEventSequence*, gpointer self) {
  static_cast<PinchZoom*>(self)->screen_.begin();
}

void PinchZoom::on_touch_scale(GtkGestureZoom*, gdouble scale, gpointer self) {
  auto* zoom = static_cast<PinchZoom*>(self);
  zoom->send("tessarel://zoom-gesture", zoom->screen_.update(scale));
}

void PinchZoom::on_touch_end(GtkGesture*, GdkEventSequence*, gpointer self) {
  static_cast<PinchZoom*>(self)->screen_.end();
}

}  // namespace tessarel
