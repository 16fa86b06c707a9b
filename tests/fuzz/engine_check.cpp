// The English check of one paragraph as the proofing workers run it: the
// text made a document, then every rule of the curated group over it. The
// checker is built once, before the first input, as a worker keeps it
// while the words stay; per input only what a check of one text does.

#include "harness.h"
#include "base/utf8.h"
#include "proofing/checker.h"

using namespace tessarel;

namespace {

std::optional<Checker>& checker_slot() {
  static std::optional<Checker> slot;
  return slot;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The checker, and the similar-word index the first unknown word builds,
  // made here: otherwise the first input pays several seconds for them and
  // the timing takes that for the input's own cost.
  run_check(checker_slot(), "zqxj", {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  // The page hands over JSON strings, which are always UTF-8.
  if (!is_utf8(text)) return 0;
  for (const Complaint& complaint : run_check(checker_slot(), text, {})) {
    FUZZ_CHECK(complaint.from <= complaint.to && complaint.to <= text.size());
    FUZZ_CHECK(!complaint.message.empty());
  }
  return 0;
}

// The timing runs each input a few times: the chunk results the first run
// kept would make the later ones measure the cache, and hide a rule whose
// cost grows faster than its chunk.
extern "C" void tessarel_fuzz_forget() {
  if (checker_slot()) checker_slot()->group.chunk_cache = corvel::ChunkCache{};
}
