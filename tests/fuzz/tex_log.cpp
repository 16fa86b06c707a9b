// TeX's log of a picture that gave no PDF, read for the one sentence the
// user sees.

#include "harness.h"
#include "tikz/tex_error_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view log = tessarel::fuzz::as_text(data, size);
  const std::string summary = tessarel::tex_error_summary(log);
  FUZZ_CHECK(!summary.empty());
  // A piece of one line and a word of another, plus the fixed words.
  FUZZ_CHECK(summary.size() <= 2 * log.size() + 100);
  return 0;
}
