/*
 * Measures host runs and whole URLs at a position, keeping in the cache the bounds of the last
 * host run and the last scheme run. The cache is keyed by position alone, so one cache must serve
 * one text only. lex_url reads a scheme and "://", then optional user information, a host with an
 * optional port, and a path, and returns the length taken. The e-mail and hostname lexers call
 * host_run too.
 */
#include "corvel/core/lexing/url.h"

#include "corvel/core/lexing/char_tests.h"

namespace corvel::lexing {

std::optional<std::size_t> host_run(CharSlice source, std::size_t pos, LexCache& cache) {
  if (pos >= source.size() || !is_ascii_alnum(source[pos])) return std::nullopt;
  // A start inside the remembered run shares its end, so only the subtraction at the bottom is
  // needed: for a run over 0 to 10, position 4 gives 6.
  if (!(pos >= cache.host_from && pos < cache.host_end)) {
    std::size_t end = pos;
    std::size_t last_dot = SIZE_MAX;
    while (end < source.size() && is_host_char(source[end])) {
      if (source[end] == '.') last_dot = end;
      ++end;
    }
    cache.scanned += end - pos;
    // The dot kept must stand before the run's last char, because lex_hostname reads it to decide
    // whether the run has an inner dot. For "a.b." at 0 the last dot is at 3, so the search goes
    // back from 2 and keeps 1; with no earlier dot SIZE_MAX stays.
    if (last_dot == end - 1) {
      last_dot = SIZE_MAX;
      for (std::size_t i = end - 1; i-- > pos;) {
        ++cache.scanned;
        if (source[i] == '.') {
          last_dot = i;
          break;
        }
      }
    }
    cache.host_from = pos;
    cache.host_end = end;
    cache.host_inner_dot = last_dot;
  }
  return cache.host_end - pos;
}

namespace {

bool is_scheme_char(Char c) { return is_ascii_alnum(c) || c == '+' || c == '-' || c == '.'; }

// Length of a percent escape or allowed char at i, 0 when neither.
std::size_t allowed_at(CharSlice s, std::size_t i, bool (*allowed)(Char)) {
  // An escape counts as three chars or not at all, so "%2" at the end of the text gives 0 and
  // stops the caller.
  if (s[i] == '%') return (i + 2 < s.size() && is_hex_digit(s[i + 1]) && is_hex_digit(s[i + 2])) ? 3 : 0;
  return allowed(s[i]) ? 1 : 0;
}

bool is_userinfo_char(Char c) {
  if (is_ascii_alnum(c)) return true;
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case ';': case '=': case '?': case '_':
      return true;
    default:
      return false;
  }
}

bool is_path_char(Char c) {
  if (is_ascii_alnum(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
    case '-': case '.': case '/': case ':': case ';': case '=': case '?': case '@': case '_':
      return true;
    default:
      return false;
  }
}

// A user name, optionally ":" and a password, of allowed chars only.
bool valid_userinfo(CharSlice s, std::size_t from, std::size_t to) {
  bool seen_colon = false;
  std::size_t i = from;
  while (i < to) {
    // Only the first colon is taken here. A second one is not a user information char, so "u:p:q"
    // is refused.
    if (s[i] == ':' && !seen_colon) {
      seen_colon = true;
      ++i;
      continue;
    }
    std::size_t n = allowed_at(s, i, is_userinfo_char);
    if (n == 0 || i + n > to) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> lex_url(CharSlice s, std::size_t pos, LexCache& cache) {
  if (!is_ascii_letter(s[pos])) return std::nullopt;
  // The scheme's char class holds "." and "-", so a long dotted run would
  // be rescanned from each of its words; the cache remembers its end.
  if (!(pos >= cache.scheme_from && pos < cache.scheme_end)) {
    std::size_t end = pos;
    while (end < s.size() && is_scheme_char(s[end])) ++end;
    cache.scheme_from = pos;
    cache.scheme_end = end;
  }
  std::size_t i = cache.scheme_end;
  // The scheme run stops at the first char outside its class, so a word with no colon right after
  // it is refused before anything further is read.
  if (i >= s.size() || s[i] != ':') return std::nullopt;
  if (i + 2 >= s.size()) return std::nullopt;
  if (s[i + 1] != '/' || s[i + 2] != '/') return std::nullopt;
  const std::size_t after_slashes = i + 3;

  // User information: an at sign before the first "/", "?", "#" or space.
  std::size_t authority = after_slashes;
  std::size_t at = SIZE_MAX;
  for (std::size_t k = after_slashes; k < s.size(); ++k) {
    Char c = s[k];
    if (c == '/' || c == '?' || c == '#' || unicode::is_whitespace(c)) break;
    if (c == '@') {
      at = k;
      break;
    }
  }
  bool authority_empty = false;
  if (at != SIZE_MAX) {
    if (valid_userinfo(s, after_slashes, at)) {
      authority = at + 1;
    } else {
      // With bad user information no host is tried, and the URL ends after the slashes unless a
      // path starts there.
      authority_empty = true;
    }
  }

  std::size_t end = after_slashes;
  if (!authority_empty) {
    if (auto host = host_run(s, authority, cache)) {
      end = authority + *host;
      if (end < s.size() && s[end] == ':') {
        ++end;
        while (end < s.size() && is_ascii_digit(s[end])) ++end;
      }
    }
  }

  while (end < s.size() && s[end] == '/') {
    ++end;
    while (end < s.size()) {
      std::size_t n = allowed_at(s, end, is_path_char);
      if (n == 0) break;
      end += n;
    }
  }
  return end - pos;
}

}  // namespace corvel::lexing
