#pragma once
// The commands of the window shell's own services ("plugin:app|version",
// "plugin:dialog|open", …) that this shell offers, as one table. Calls
// reach them only after the permission check.

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/bridge.h"
#include "app/built_in_context.h"
#include "app/write_places.h"

namespace tessarel {

/// What the services need of the shell that runs them.
class ServiceHost {
public:
  virtual ~ServiceHost() = default;
  /// Notes that the page listens for `event` under listener `id`.
  virtual void add_listener(std::string id, std::string event) = 0;
  virtual void remove_listener(const std::string& id) = 0;
  /// Hands an event to the page's listeners now (main thread).
  virtual void deliver(const std::string& event, const std::string& payload) = 0;
  /// Destroys the main window once the current answer is sent.
  virtual void destroy_window_later() = 0;
};

/// One call of a service command, its permission already checked.
struct ServiceCall {
  const BuiltInContext& context;
  /// The calling window, or null once it is gone.
  GtkWindow* window;
  const std::string& key;
  const nlohmann::json& args;
  Resolver resolve;
  /// Where the places the user chooses in the file dialogs are noted, so
  /// that the page may write them; none in tests that need no dialog.
  WritePlaces* places = nullptr;
};

using ServiceHandler = void (*)(ServiceHost&, ServiceCall&);

struct ServiceEntry {
  std::string_view key;
  ServiceHandler handler;
  /// Whether it acts on the calling window (refused once that is gone).
  bool needs_window;
};

/// The entry of `key`, or null when this shell does not offer it.
const ServiceEntry* find_service(std::string_view key);

/// Event names are letters, digits and "-", "/", ":", "_".
bool valid_event_name(std::string_view name);

}  // namespace tessarel
