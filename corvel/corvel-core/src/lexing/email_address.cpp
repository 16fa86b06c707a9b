/*
 * Lexes an e-mail address that starts exactly at a given position and returns its length, or
 * nothing. The scan looks for the first at sign outside double quotes, the text before it is
 * checked as a quoted or a dotted local part, and the domain is then measured by host_run. That
 * call shares the caller's cache, so a host run already measured there is not walked again.
 */
#include "corvel/core/lexing/email_address.h"

#include <algorithm>
#include <string_view>

#include "corvel/core/lexing/char_tests.h"
#include "corvel/core/lexing/url.h"

namespace corvel::lexing {

namespace {

constexpr std::size_t window_len = 254;
constexpr std::size_t max_local_len = 64;

bool in_set(Char c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

bool quoted_char_ok(Char c) {
  return is_ascii_alnum(c) || c > 0x7F || c == ' ' || in_set(c, U"!#$%&'()*+,-./:;<=>?@[]^_{}~`|");
}

bool unquoted_char_ok(Char c) { return is_ascii_alnum(c) || c > 0x7F || in_set(c, U"!#$%&'*+-./=?^_{}~`|"); }

bool valid_local_part(CharSlice local) {
  // The size test keeps a lone quote from counting as both the opening and the closing one. The
  // front() and back() calls need a non-empty slice, which the caller's length check ensures.
  if (local.size() > 1 && local.front() == '"' && local.back() == '"') {
    for (std::size_t i = 1; i + 1 < local.size(); ++i) {
      if (local[i] == '\\') {
        ++i;  // the escaped char is allowed whatever it is
        continue;
      }
      // Neither a double quote nor a backslash is in the quoted set, so inside the quotes each
      // passes only after a backslash.
      if (!quoted_char_ok(local[i])) return false;
    }
    return true;
  }
  if (local.front() == '.' || local.back() == '.') return false;
  for (std::size_t i = 0; i < local.size(); ++i) {
    if (!unquoted_char_ok(local[i])) return false;
    if (local[i] == '.' && i + 1 < local.size() && local[i + 1] == '.') return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> lex_email_address(CharSlice s, std::size_t pos, LexCache& cache) {
  // The window bounds both the search for the at sign and the result: with a 10-char local part,
  // at most 243 chars of domain are taken.
  const std::size_t window_end = std::min(s.size(), pos + window_len);
  bool quoted = false;
  std::size_t at = SIZE_MAX;
  for (std::size_t k = pos; k < window_end; ++k) {
    Char c = s[k];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      return std::nullopt;
    } else if (c == '@' && !quoted) {
      at = k;
      break;
    }
  }
  if (at == SIZE_MAX) return std::nullopt;
  std::size_t local_len = at - pos;
  if (local_len < 1 || local_len > max_local_len) return std::nullopt;
  if (!valid_local_part(s.subspan(pos, local_len))) return std::nullopt;
  auto domain = host_run(s, at + 1, cache);
  if (!domain) return std::nullopt;
  std::size_t end = std::min(at + 1 + *domain, window_end);
  if (end <= at + 1) return std::nullopt;
  return end - pos;
}

}  // namespace corvel::lexing
