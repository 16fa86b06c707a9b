#pragma once
// The command table: receives each request on the main thread, notes it in
// the command trail for the stall watchdog, looks the name up exactly, and
// runs the command inline (main-thread commands) or as a task on the
// worker pool, whose blocking work may go on to the separate blocking pool,
// or which may hand its work to a service that answers later.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <asio/thread_pool.hpp>

#include "catalogue.h"
#include "command.h"

namespace tessarel {

/// Which of the table's threads is running.
enum class ThreadKind {
  Caller,    ///< none of the pools: the thread that called dispatch (the main thread)
  Worker,    ///< a worker of the task pool
  Blocking,  ///< a thread of the blocking pool
};

class WebOpener;

/// Sizes of the two pools; 0 picks the default (as many workers as cores,
/// at least two; sixteen blocking threads). `web_opener` opens the
/// addresses of `open_in_browser` (null: the user's default browser); it
/// outlives the table.
struct TableOptions {
  std::size_t worker_threads = 0;
  std::size_t blocking_threads = 0;
  WebOpener* web_opener = nullptr;
  /// The installer and the local model servers' ports of the optional-tool
  /// commands (empty: the system's own).
  ToolSetup tools;
};

/// The table of named commands, as the window shell calls it.
class CommandTable final : public CommandDispatcher {
public:
  /// `commands` must have distinct names (checked: a duplicate aborts).
  CommandTable(AppState& state, EventEmitter& events, MainThread& main_thread,
               std::vector<Command> commands, TableOptions options = {});
  /// Stops the pools; tasks not yet started are dropped unanswered, running
  /// ones are waited for.
  ~CommandTable() override;

  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  /// Must be called on the main thread. Unknown names (compared exactly,
  /// case included) answer false and leave the resolver uncalled.
  bool dispatch(CommandRequest request, Resolver resolve) override;

  /// The command of exactly this name, or null.
  const Command* find(std::string_view name) const;
  /// Every command's name, in registration order.
  std::vector<std::string> names() const;

  /// Which kind of thread the caller is on.
  ThreadKind thread_kind() const;

  /// Called on the thread that runs a command's body, just before it runs
  /// (not when its arguments fail). For tests; set it before dispatching.
  using BodyProbe = std::function<void(std::string_view name, ThreadKind where)>;
  void set_body_probe(BodyProbe probe) { probe_ = std::move(probe); }

private:
  struct Job;
  void start_task(const Command& command, CommandRequest request, Resolver resolve);
  void hand_off(const Command& command, const std::shared_ptr<Job>& job);
  CommandAnswer run_body(const Command& command, const BoundCall& call, const CommandRequest& request);
  void note_trail(std::optional<std::string> name);

  AppState& state_;
  EventEmitter& events_;
  MainThread& main_thread_;
  std::vector<Command> commands_;
  std::unordered_map<std::string_view, std::size_t> index_;
  BodyProbe probe_;
  mutable asio::thread_pool workers_;
  mutable asio::thread_pool blocking_;
};

class FileClipboard;

/// The table with every command of the catalogue; the clipboard commands
/// use `clipboard` (the GTK one in the window, a stand-in in tests).
std::unique_ptr<CommandTable> make_command_table(AppState& state, EventEmitter& events,
                                                 MainThread& main_thread, FileClipboard& clipboard,
                                                 TableOptions options = {});

}  // namespace tessarel
