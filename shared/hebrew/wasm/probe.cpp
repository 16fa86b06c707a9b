// What a WebAssembly build of the Hebrew checks can be asked from outside,
// with no imports: a buffer to write a UTF-8 text into, and the spans of
// the findings of that text. The build test uses it to prove that the
// module runs with nothing of an operating system.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hebrew/check.h"

namespace {
std::vector<char> input;
std::vector<std::uint32_t> spans;
}  // namespace

/// A buffer of `size` bytes for the text to check.
extern "C" char* hebrew_input(std::size_t size) {
  input.assign(size, 0);
  return input.data();
}

/// Checks the text in the input buffer; answers how many findings it has.
/// Their spans are then at `hebrew_spans()`, from and to of each in turn.
extern "C" std::size_t hebrew_check(std::size_t size) {
  const auto findings = tessarel::hebrew::check(std::string_view(input.data(), size));
  spans.clear();
  for (const auto& f : findings) {
    spans.push_back(static_cast<std::uint32_t>(f.from));
    spans.push_back(static_cast<std::uint32_t>(f.to));
  }
  return findings.size();
}

extern "C" const std::uint32_t* hebrew_spans() { return spans.data(); }
