// The arguments of every command of the catalogue, read from the JSON body
// a request carries, as the table reads them before a body runs. The first
// byte picks the command, the rest is the body; no command is run.

#include "harness.h"
#include "app/app_state.h"
#include "command_table.h"
#include "files/desktop.h"
#include "stand_ins.h"

using namespace tessarel;

namespace {

class NoClipboard final : public FileClipboard {
public:
  Status put(ClipboardFiles) override { return ok_status(); }
};

struct Catalogue {
  AppState state;
  testing::RecordingEmitter events;
  testing::GlibMainThread main_thread;
  NoClipboard clipboard;
  std::unique_ptr<CommandTable> table =
      make_command_table(state, events, main_thread, clipboard, TableOptions{1, 1});
  std::vector<std::string> names = table->names();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Catalogue catalogue;
  if (size == 0) return 0;
  const std::string& name = catalogue.names[data[0] % catalogue.names.size()];
  const Command* command = catalogue.table->find(name);
  FUZZ_CHECK(command != nullptr);
  CommandRequest request;
  request.name = name;
  request.body = std::string(fuzz::as_text(data + 1, size - 1));
  if (command->bind) {
    auto bound = command->bind(request);
    if (!bound) FUZZ_CHECK(!bound.error().empty());
  } else {
    FUZZ_CHECK(command->bind_handed != nullptr);
    auto bound = command->bind_handed(request);
    if (!bound) FUZZ_CHECK(!bound.error().empty());
  }
  return 0;
}
