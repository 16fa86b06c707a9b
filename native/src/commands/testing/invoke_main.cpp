// tessarel-invoke: runs one native command without a window and prints the
// events it sent and its answer, one line each:
//   event NAME PAYLOAD
//   json TEXT | error {"code", "message"[, "offset", "length"]} | bytes LENGTH BASE64
// Exit status: 0 for a JSON or bytes answer, 1 for an error answer, 2 for an
// unknown command or a usage mistake.
//
//   tessarel-invoke [--launch PATH]... [--choose PATH]... [--header NAME:VALUE]... [--installer PROGRAM]
//                   [--runtime-port PORT]... [--bytes FILE | --json-file FILE] NAME [JSON]
//
// --json-file reads the arguments from a file: a whole exported document is
// larger than one command-line argument may be (128 KiB on Linux).
// --choose stands in for the user choosing PATH in a file dialog, so the
// command may write it.
// --installer runs PROGRAM with the package names in place of pkexec and
// apt-get, so nothing is installed; --runtime-port (repeated) gives the
// loopback ports looked at for local model servers in place of theirs.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>

#include "base/base64.h"
#include "command_table.h"
#include "files/desktop.h"
#include "setup/testing/stand_in_installer.h"
#include "stand_ins.h"
#include "tool_state.h"

namespace {

int usage() {
  std::cerr << "usage: tessarel-invoke [--launch PATH]... [--choose PATH]... [--header NAME:VALUE]... "
               "[--installer PROGRAM] [--runtime-port PORT]... [--bytes FILE | --json-file FILE] NAME [JSON]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> launch;
  std::vector<std::string> chosen;
  tessarel::CommandRequest request;
  std::optional<std::string> name;
  std::optional<std::string> json;
  std::optional<tessarel::testing::StandInInstaller> installer;
  tessarel::TableOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--installer" && i + 1 < argc) {
      installer.emplace(argv[++i]);
    } else if (arg == "--runtime-port" && i + 1 < argc) {
      const unsigned long port = std::strtoul(argv[++i], nullptr, 10);
      if (port == 0 || port > 65535) return usage();
      options.tools.runtime_ports.push_back(static_cast<std::uint16_t>(port));
    } else if (arg == "--launch" && i + 1 < argc) {
      launch.emplace_back(argv[++i]);
    } else if (arg == "--choose" && i + 1 < argc) {
      chosen.emplace_back(argv[++i]);
    } else if (arg == "--header" && i + 1 < argc) {
      std::string header = argv[++i];
      auto colon = header.find(':');
      if (colon == std::string::npos) return usage();
      std::string key = header.substr(0, colon);
      for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      request.headers[key] = header.substr(colon + 1);
    } else if (arg == "--bytes" && i + 1 < argc) {
      std::ifstream file(argv[++i], std::ios::binary);
      if (!file) {
        std::cerr << "tessarel-invoke: cannot read " << argv[i] << "\n";
        return 2;
      }
      request.body.assign(std::istreambuf_iterator<char>(file), {});
      request.body_is_bytes = true;
    } else if (arg == "--json-file" && i + 1 < argc) {
      std::ifstream file(argv[++i], std::ios::binary);
      if (!file || json) {
        std::cerr << "tessarel-invoke: cannot read " << argv[i] << "\n";
        return 2;
      }
      json.emplace(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (!name) {
      name = arg;
    } else if (!json) {
      json = arg;
    } else {
      return usage();
    }
  }
  if (!name || (json && request.body_is_bytes)) return usage();
  request.name = *name;
  if (!request.body_is_bytes) request.body = json.value_or("{}");

  tessarel::AppState state;
  tessarel::testing::prepare_tool_state(state, std::move(launch));
  for (const std::string& path : chosen) state.write_places.choose(path);
  std::mutex print;
  tessarel::testing::RecordingEmitter events([&](const tessarel::testing::SentEvent& event) {
    std::lock_guard lock(print);
    std::cout << "event " << event.name << " " << event.payload << std::endl;
  });
  tessarel::testing::GlibMainThread main_thread;
  tessarel::GtkFileClipboard clipboard;
  if (installer) options.tools.installer = &*installer;
  auto table = tessarel::make_command_table(state, events, main_thread, clipboard, std::move(options));

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::optional<tessarel::CommandAnswer> answer;
  bool found = true;
  main_thread.post([&] {
    found = table->dispatch(std::move(request), [&](tessarel::CommandAnswer reply) {
      main_thread.post([&, reply = std::move(reply)]() mutable {
        answer = std::move(reply);
        g_main_loop_quit(loop);
      });
    });
    if (!found) g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  table.reset();

  std::lock_guard lock(print);
  if (!found) {
    std::cout << "error " << tessarel::error_json(tessarel::fail(tessarel::ErrorCode::unknown_command, {{"name", *name}}))
              << std::endl;
    return 2;
  }
  switch (answer->kind) {
    case tessarel::CommandAnswer::Kind::Json: std::cout << "json " << answer->body << std::endl; return 0;
    case tessarel::CommandAnswer::Kind::Bytes:
      std::cout << "bytes " << answer->body.size() << " " << tessarel::base64_encode(answer->body) << std::endl;
      return 0;
    case tessarel::CommandAnswer::Kind::Error:
      std::cout << "error " << tessarel::error_json(answer->failure()) << std::endl;
      return 1;
  }
  return 1;
}
