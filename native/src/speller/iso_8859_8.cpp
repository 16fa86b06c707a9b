/*
 * Converts between UTF-8 and ISO-8859-8 through iconv, giving the whole text or nothing. Text on
 * its way out is checked and stripped of Hebrew points before `convert` sees it; bytes coming back
 * go to `convert` directly.
 */
#include "speller/iso_8859_8.h"

#include <iconv.h>

#include <cerrno>

#include <utf8/utf8.h>

#include "base/utf8.h"

namespace tessarel {
namespace {

/// One conversion with iconv, strict: a character or byte without a
/// counterpart fails the whole text.
std::optional<std::string> convert(std::string_view input, const char* to, const char* from) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  struct Closer {
    iconv_t handle;
    ~Closer() { ::iconv_close(handle); }
  } closer{converter};

  std::string output;
  char buffer[4096];
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  // Empty input skips the loop and gives an empty string, not none.
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = ::iconv(converter, &in, &in_left, &out, &out_left);
    output.append(buffer, sizeof buffer - out_left);
    // E2BIG only says the buffer is full: its bytes are already appended and iconv has advanced
    // `in` and `in_left`, so the next round carries on from there.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  return output;
}

bool is_point_or_cantillation(char32_t c) { return c >= 0x0591 && c <= 0x05C7; }

}  // namespace

std::optional<std::string> to_iso_8859_8(std::string_view text) {
  // Checked first, so the loop steps through well-formed sequences only.
  if (!is_utf8(text)) return std::nullopt;
  std::string letters;
  letters.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Sequence read = utf8::read(text, at);
    if (!is_point_or_cantillation(read.value)) letters.append(text, at, read.length);
    at += read.length;
  }
  return convert(letters, "ISO-8859-8", "UTF-8");
}

std::optional<std::string> from_iso_8859_8(std::string_view bytes) { return convert(bytes, "UTF-8", "ISO-8859-8"); }

}  // namespace tessarel
