#include "window/interim_commands.h"

#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessarel {

bool InterimCommands::dispatch(CommandRequest request, Resolver resolve) {
  if (request.name == "launch_files") {
    // A task: each queued path is answered exactly once.
    std::thread([this, resolve = std::move(resolve)] {
      std::vector<std::string> files;
      {
        std::lock_guard lock(state_.launch_mutex);
        files = std::exchange(state_.launch_files, {});
      }
      resolve(CommandAnswer::json(nlohmann::json(files).dump()));
    }).detach();
    return true;
  }
#ifdef TESSAREL_TEST_COMMANDS
  if (request.name == "test_echo") {
    // The header, a zero byte, then the body as received.
    const auto name = request.headers.find("x-name");
    std::string answer = name == request.headers.end() ? std::string() : name->second;
    answer += '\0';
    answer += request.body;
    resolve(request.body_is_bytes ? CommandAnswer::bytes(std::move(answer))
                                  : CommandAnswer::error("test_echo takes raw bytes."));
    return true;
  }
#endif
  return false;
}

}  // namespace tessarel
