// Rule texts through the rule language's parser: a whole text with its
// statements, and one expression alone. A text either parses or gives an
// error whose place lies inside the text.

#include "harness.h"
#include "corvel/core/rulelang/parse_cache.h"
#include "corvel/core/rulelang/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tessarel::fuzz::as_text(data, size);
  // A cache of the harness's own, so that inputs do not pile up in the
  // process-wide one.
  corvel::RuleLangParseCache cache(4);
  auto whole = corvel::rulelang_parse_text(text, cache);
  if (whole) {
    auto again = corvel::rulelang_parse_text(text, cache);
    FUZZ_CHECK(again && again.value() == whole.value());
  }
  (void)corvel::rulelang_parse_expr_str(text);
  return 0;
}
