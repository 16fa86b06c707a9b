// tessarel-loopback-bridge: the command table served on 127.0.0.1 for a
// page in an ordinary browser (test builds only).
//
//   tessarel-loopback-bridge [--launch PATH]...
//
// Prints "ready {page address with its token}" once it listens, then reads
// lines on standard input:
//   emit NAME JSON   sends a native event to the page, as the native side
//                    does (for the events no command of this build sends)
//   choose PATH      stands in for the user choosing PATH in a file dialog,
//                    so the page may write it; answers "chosen PATH"
//   quit             ends the bridge (as does the end of the input)

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "command_table.h"
#include "files/desktop.h"
#include "loopback_bridge.h"
#include "stand_ins.h"
#include "tool_state.h"

int main(int argc, char** argv) {
  std::vector<std::string> launch;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--launch" && i + 1 < argc) {
      launch.emplace_back(argv[++i]);
    } else {
      std::cerr << "usage: tessarel-loopback-bridge [--launch PATH]...\n";
      return 2;
    }
  }
  tessarel::AppState state;
  tessarel::testing::prepare_tool_state(state, std::move(launch));
  tessarel::testing::GlibMainThread main_thread;
  tessarel::testing::LoopbackBridge bridge(main_thread);
  tessarel::GtkFileClipboard clipboard;
  auto table = tessarel::make_command_table(state, bridge, main_thread, clipboard);
  bridge.serve(*table);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::cout << "ready " << bridge.page_url() << std::endl;

  std::thread input([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "quit") break;
      if (line.rfind("choose ", 0) == 0) {
        state.write_places.choose(line.substr(7));
        std::cout << "chosen " << line.substr(7) << std::endl;
        continue;
      }
      if (line.rfind("emit ", 0) == 0) {
        auto space = line.find(' ', 5);
        std::string name = line.substr(5, space == std::string::npos ? std::string::npos : space - 5);
        std::string payload = space == std::string::npos ? "null" : line.substr(space + 1);
        bool sent = bridge.emit(name, payload);
        std::cout << (sent ? "sent " : "refused ") << name << std::endl;
      }
    }
    main_thread.post([loop] { g_main_loop_quit(loop); });
  });
  g_main_loop_run(loop);
  input.join();
  g_main_loop_unref(loop);
  table.reset();
  return 0;
}
