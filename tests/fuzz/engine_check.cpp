// The English check of one paragraph as the proofing workers run it: the
// text made a document, then every rule of the curated group over it. The
// checker is built once, as a worker keeps it while the words stay.

#include "harness.h"
#include "base/utf8.h"
#include "proofing/checker.h"

using namespace tessarel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  // The page hands over JSON strings, which are always UTF-8.
  if (!is_utf8(text)) return 0;
  static std::optional<Checker> slot;
  for (const Complaint& complaint : run_check(slot, text, {})) {
    FUZZ_CHECK(complaint.from <= complaint.to && complaint.to <= text.size());
    FUZZ_CHECK(!complaint.message.empty());
  }
  return 0;
}
