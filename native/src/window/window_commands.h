#pragma once
// What the window hands each page request to: the command table, built once
// the shell exists (the table sends its events through the shell). In test
// builds more commands come first: `test_echo`, which sends a binary body
// and its "x-name" header back, and `test_emit`, which sends an event to the
// page from another thread, `test_close_window`, which destroys the main
// window while the process goes on running, and `test_refused_navigations`,
// which answers the addresses the window has refused to open so far, and
// `test_pinch` {scales, as_events}, which plays a touchpad pinch
// in the window (no touchpad exists under a virtual display), and
// `test_bridge_token`, which answers the top frame's token. In every build
// `account_address` answers the account service's origin the page may
// connect to ("" when none is set).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/bridge.h"

namespace tessarel {

class WindowCommands final : public CommandDispatcher {
public:
  /// Takes the table and the emitter the test commands use; called once,
  /// before the first page request.
  void attach(std::unique_ptr<CommandDispatcher> table, EventEmitter* emitter) {
    table_ = std::move(table);
    emitter_ = emitter;
  }
  bool dispatch(CommandRequest request, Resolver resolve) override;
  /// Ends the table on the main thread once its loop has stopped: waits for
  /// the commands still running, which may send events and post work
  /// through the shell and use the clipboard, so it must come while those
  /// live. Later requests find no command.
  void end_table() { table_.reset(); }
  /// What `test_close_window` runs on the main thread.
  void set_window_closer(std::function<void()> closer) { close_window_ = std::move(closer); }
  /// What `test_pinch` runs: the scales, and whether as window events.
  void set_pinch_feeder(std::function<void(std::vector<double>, bool)> feeder) { feed_pinch_ = std::move(feeder); }
  /// Notes an address the window refused, for `test_refused_navigations`.
  void note_refused_navigation(std::string_view uri);
  /// The top frame's token, for `test_bridge_token`, so that a test can
  /// show that even the right token is refused from another origin.
  void set_bridge_token(std::string token) { token_ = std::move(token); }
  /// The account service's origin `account_address` answers; before the
  /// first page request.
  void set_account_origin(std::string origin) { account_origin_ = std::move(origin); }

private:
  std::unique_ptr<CommandDispatcher> table_;
  EventEmitter* emitter_ = nullptr;
  std::function<void()> close_window_;
  std::function<void(std::vector<double>, bool)> feed_pinch_;
  std::mutex refused_mutex_;
  std::vector<std::string> refused_;
  std::string token_;
  std::string account_origin_;
};

}  // namespace tessarel
