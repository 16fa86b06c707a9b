#pragma once
// A clipboard stand-in for tests: it keeps what it was given.

#include <optional>

#include "files/desktop.h"

namespace tessarel::testing {

class KeptClipboard final : public FileClipboard {
public:
  Status put(ClipboardFiles files) override {
    kept = std::move(files);
    return ok_status();
  }
  std::optional<ClipboardFiles> kept;
};

}  // namespace tessarel::testing
