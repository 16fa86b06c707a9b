// The program's entry: the single-instance check (a later launch hands
// over and ends here), process-wide state, the built-in configuration on
// its own thread, then the window shell's event loop for the rest of the
// run.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "agent/agent_mailbox.h"
#include "app/app_state.h"
#include "app/built_in_context.h"
#include "app/data_folders.h"
#include "app/launch_document.h"
#include "app/run_events.h"
#include "launch/second_launch.h"
#include "launch/single_instance.h"
#include "proofing/proofing_queue.h"
#include "window/asset_table.h"
#include "command_table.h"
#include "files/desktop.h"
#include "window/lock_watch.h"
#include "window/window_commands.h"
#include "window/permissions.h"
#include "window/renderer_choice.h"
#include "window/request_guard.h"
#include "window/shell.h"
#include "stall/clock.h"
#include "stall/session_end.h"
#include "stall/watchdog.h"

namespace {

using namespace tessarel;

void record_program_file(AppState& state) {
  // First thing: an update installed underneath the running program is
  // noticed by comparing against this time.
  std::error_code ec;
  state.program_path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const auto time = std::filesystem::last_write_time(state.program_path, ec);
  if (!ec) state.program_mtime = time;
}

// Runs once, when the loop is ready and the main window exists.
void setup_step(AppState& state, AgentMailbox* mailbox, const std::string& version, StallWatchdog& watchdog,
                SessionEndWatch& session_end, LockWatch& lock_watch, const Clock& clock) {
  // Hiding the page while the session is locked needs no data folder.
  lock_watch.watch_system_bus();
  if (state.data_dir) {
    if (mailbox) mailbox->start();
    // Noted, not created: finding programs looks here first.
    if (!state.tools_dir) state.tools_dir = *state.data_dir / "tools";
    state.run_record.start(*state.data_dir, version, clock);
    state.pauses.set_path(*state.data_dir / "pauses.jsonl");
    watchdog.start();
    session_end.watch_system_bus();
  }
}

// The system asks the program to end (a logout, `kill`, Ctrl+C in a
// terminal): the run-event handler's exit request. SIGTERM is how the
// session or the machine ends its programs, so it also marks the run
// record. GLib turns the signal into a main-loop callback, so the window
// is only touched on its thread.
struct ExitRequests {
  AppState& state;
  Shell& shell;

  void install() {
    g_unix_signal_add(SIGTERM, &ExitRequests::on_quit_signal, this);
    for (int signal : {SIGINT, SIGHUP}) g_unix_signal_add(signal, &ExitRequests::on_signal, this);
  }
  static gboolean on_quit_signal(gpointer self) {
    auto* requests = static_cast<ExitRequests*>(self);
    if (quit_signal(requests->state, requests->shell.main_window() != nullptr, requests->shell)) gtk_main_quit();
    return G_SOURCE_CONTINUE;
  }
  static gboolean on_signal(gpointer self) {
    auto* requests = static_cast<ExitRequests*>(self);
    if (exit_allowed(requests->state, requests->shell.main_window() != nullptr, requests->shell)) gtk_main_quit();
    return G_SOURCE_CONTINUE;
  }
};

// The main window as a later launch's documents need it.
class MainWindowForLaunches final : public LaunchWindows {
public:
  explicit MainWindowForLaunches(Shell& shell) : shell_(shell) {}
  bool main_window_exists() override { return shell_.main_window() != nullptr; }
  void send_open_files(const LaunchDocuments& launch) override {
    shell_.emit("tessarel://open-files", launch_documents_json(launch), "main");
  }
  void raise_main_window() override {
    GtkWindow* window = shell_.main_window();
    if (!window) return;
    gtk_window_deiconify(window);
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
  }
  void rebuild_main_window() override {
    shell_.create_main_window();
    if (GtkWindow* window = shell_.main_window()) gtk_window_present(window);
  }

private:
  Shell& shell_;
};

// This process's arguments and folder, for the running instance.
LaunchMessage launch_message(int argc, char** argv) {
  LaunchMessage message{std::vector<std::string>(argv, argv + argc), {}};
  std::error_code ec;
  message.working_dir = std::filesystem::current_path(ec).string();
  return message;
}

}  // namespace

int main(int argc, char** argv) {
  // While this is the only thread, before WebKit reads it and before any
  // process it starts inherits it.
  choose_renderer();
  // Before anything else is built: a later launch must end quickly and
  // without a window.
  std::unique_ptr<InstanceServer> instance;
  if (const auto folder = instance_folder()) {
    InstanceClaim claim = claim_instance(*folder, launch_message(argc, argv));
    if (claim.kind == InstanceClaim::Kind::HandedOver) return 0;
    if (claim.kind == InstanceClaim::Kind::Alone)
      std::fprintf(stderr, "tessarel: running without the single-instance service: %s\n", claim.reason.c_str());
    instance = std::move(claim.server);
  }

  AppState state;
  record_program_file(state);

  // WebKit's WebDriver starts the program with its inspector address in
  // the environment; whoever can set it can drive any WebKit program.
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  const bool automated = inspector && *inspector;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  LaunchDocuments named = launch_documents(arguments);
  state.launch_files = std::move(named.documents);
  state.launch_missing = std::move(named.missing);
  state.data_dir = resolve_data_dir();
  if (state.data_dir) state.write_places.use_data_folder(*state.data_dir);

  WindowCommands commands;
  const PermissionAuthority permissions = PermissionAuthority::built_in();
  const BuiltInContext context =
      build_on_context_thread([&] { return build_context(&embedded_assets(), &permissions); });

  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "tessarel: the display could not be opened.\n");
    return 1;
  }
  g_set_prgname("tessarel");
  g_set_application_name(context.product_name.c_str());

  // Made before the shell so that it outlives the shell's calls into it.
  std::unique_ptr<AgentMailbox> mailbox;
  Shell shell(context, state, commands, automated);
  if (state.data_dir) {
    mailbox = std::make_unique<AgentMailbox>(*state.data_dir, shell);
    // Requests wait in the inbox until the page's agent bridge listens.
    shell.on_listening(std::string(kAgentRequestEvent), [&mailbox](bool listening) { mailbox->set_listening(listening); });
  }
  // The account service's address is a setting of the run; a bad one is
  // said and left out, so the page can reach nothing but the bridge.
  if (const char* address = std::getenv(kAccountAddressVariable); address && *address) {
    if (auto origin = service_origin(address)) {
      shell.set_page_policy(page_policy(origin.value()));
      commands.set_account_origin(std::move(origin).value());
    } else {
      std::fprintf(stderr, "tessarel: %s\n", origin.error().c_str());
    }
  }
  GtkFileClipboard clipboard;
  commands.attach(make_command_table(state, shell, shell, clipboard), &shell);
  // Ending the run when the main window goes; a test may close the window
  // with the process left running, as a later launch then finds it.
  bool keep_running = false;
  shell.on_main_window_gone([&keep_running] {
    if (!std::exchange(keep_running, false)) gtk_main_quit();
  });
  commands.set_window_closer([&] {
    shell.post([&] {
      if (!shell.main_window()) return;
      keep_running = true;
      gtk_widget_destroy(GTK_WIDGET(shell.main_window()));
    });
  });
#ifdef TESSAREL_TEST_COMMANDS
  shell.on_navigation_refused([&commands](std::string_view uri) { commands.note_refused_navigation(uri); });
  commands.set_bridge_token(shell.bridge_token());
  commands.set_pinch_feeder([&shell](std::vector<double> scales, bool as_events) {
    shell.post([&shell, scales = std::move(scales), as_events] { shell.feed_pinch(scales, as_events); });
  });
#endif
  ExitRequests exit_requests{state, shell};
  exit_requests.install();
  MainWindowForLaunches launch_windows(shell);
  if (instance) {
    instance->start([&](LaunchMessage message) {
      shell.post([&launch_windows, &state, message = std::move(message)] {
        handle_second_launch(launch_windows, state, message.arguments, message.working_dir);
      });
    });
  }
  const SystemClock clock;
  StallWatchdog watchdog(WatchdogLinks{clock, shell, shell, state.run_record, state.pauses,
                                       [&state]() -> std::optional<std::string> {
                                         std::lock_guard lock(state.trail_mutex);
                                         return state.command_trail;
                                       },
                                       state.resting});
  SessionEndWatch session_end(state.run_record);
  LockFollower lock_follower(shell);
  LockWatch lock_watch(lock_follower);
  shell.on_focus_changed([&lock_follower](bool gained) { lock_follower.focus_changed(gained); });
  shell.post([&] {
    shell.create_main_window();
    setup_step(state, mailbox.get(), context.version, watchdog, session_end, lock_watch, clock);
  });
  gtk_main();
  // The table is destroyed after the shell and the clipboard it was built
  // with unless it is ended here: a command still running at quit would
  // then send its events into a freed shell.
  commands.end_table();
  // A check still running when the process ends would read the grammar
  // engine's tables while they are destroyed.
  stop_proofing_workers();
  // The exit clean-up: nothing is held open any more, and the run ended cleanly.
  exit_clean_up(state);
  // No later launch may reach the shell while it is taken down.
  instance.reset();
  // Replies hold whole documents: none outlives the run.
  if (mailbox) mailbox->remove_replies_at_exit();
  return 0;
}
