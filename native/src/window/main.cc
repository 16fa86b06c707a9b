// The program's entry: process-wide state, the built-in configuration on
// its own thread, then the window shell's event loop for the rest of the
// run.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lib/agent_mailbox.h"
#include "lib/app_state.h"
#include "lib/built_in_context.h"
#include "lib/data_folders.h"
#include "lib/launch_document.h"
#include "window/asset_table.h"
#include "command_table.h"
#include "window/window_commands.h"
#include "window/permissions.h"
#include "window/shell.h"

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
void setup_step(AppState& state, AgentMailboxPoller& mailbox) {
  if (state.data_dir) {
    mailbox.start(*state.data_dir / "agent-inbox");
    // Noted, not created: finding programs looks here first.
    if (!state.tools_dir) state.tools_dir = *state.data_dir / "tools";
  }
}

}  // namespace

int main(int argc, char** argv) {
  AppState state;
  record_program_file(state);

  // WebKit's WebDriver starts the program with its inspector address in
  // the environment; whoever can set it can drive any WebKit program.
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  const bool automated = inspector && *inspector;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  state.launch_files = launch_documents(arguments);
  state.data_dir = resolve_data_dir();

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

  AgentMailboxPoller mailbox;
  Shell shell(context, state, commands, automated);
  commands.attach(make_command_table(state, shell, shell), &shell);
  shell.on_main_window_gone([] { gtk_main_quit(); });
  shell.post([&] {
    shell.create_main_window();
    setup_step(state, mailbox);
  });
  gtk_main();
  mailbox.stop();
  return 0;
}
