#pragma once
// Owners for GLib and GObject handles, so that no call site frees or
// unreferences by hand.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace tessarel {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

/// One strong reference to a GObject; releases it when it goes.
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

/// Takes a new strong reference to `object` (which may be null).
template <typename T>
GRef<T> g_ref_new(T* object) {
  return GRef<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

/// Adopts a reference the caller already owns (a `_new` result, a transfer-full return).
template <typename T>
GRef<T> g_ref_adopt(T* object) {
  return GRef<T>(object);
}

/// A string or buffer allocated by GLib.
using GCharPtr = std::unique_ptr<char, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace tessarel
