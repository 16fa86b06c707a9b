/*
 * Reads a word list whose first line is an item count and whose other lines are a word with
 * optional flags after a slash. read_word_list splits the text into lines, requires parse_count to
 * accept the first, and gives the remaining non-blank, non-comment lines to parse_line.
 * parse_dictionary_lines wraps it for callers that don't need the error message.
 */
#include "corvel/core/spell/word_list.h"

#include <charconv>
#include <limits>

#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

// The count only sizes the entry array; a huge count is not trusted.
constexpr std::uint64_t max_reserve = 1u << 20;

// Accepts one leading '+', then digits only, so "+", "12 " and "-3" fail. A number too large for
// 64 bits also fails, through ec.
bool parse_count(std::string_view line, std::uint64_t& out) {
  if (!line.empty() && line.front() == '+') line.remove_prefix(1);
  if (line.empty()) return false;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
  }
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), out);
  return ec == std::errc{} && end == line.data() + line.size();
}

// The order of steps matters: the comment goes first, so a slash inside it can't start the flags,
// then trailing whitespace. "hello/AB  # note" yields the word "hello" and flags "AB"; with
// "a/b/c" the flags are "b/c".
WordListEntry parse_line(std::string_view line) {
  CharVec chars = chars_from_str(line);
  // A trailing comment runs from the first "#" to the end of the line.
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'#') {
      chars.resize(i);
      break;
    }
  }
  while (!chars.empty() && unicode::is_whitespace(chars.back())) chars.pop_back();
  WordListEntry entry;
  std::size_t slash = chars.size();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'/') {
      slash = i;
      break;
    }
  }
  entry.word.extend_from_chars(CharSlice(chars.data(), slash));
  if (slash < chars.size()) entry.flags.assign(chars.begin() + static_cast<std::ptrdiff_t>(slash) + 1, chars.end());
  return entry;
}

}  // namespace

Result<std::vector<WordListEntry>> read_word_list(std::string_view text) {
  std::size_t pos = 0;
  auto next_line = [&](std::string_view& line) {
    // Equality is still a line: text ending in a newline yields one last empty line, and empty
    // text yields one that parse_count rejects.
    if (pos > text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    return true;
  };
  std::string_view line;
  std::uint64_t count = 0;
  if (!next_line(line) || !parse_count(line, count)) return fail("The provided file's item count was malformed.");
  std::vector<WordListEntry> entries;
  // The count is never compared with the entries found: a header of 5 followed by 7 words returns
  // 7.
  entries.reserve(static_cast<std::size_t>(std::min(count, max_reserve)));
  while (next_line(line)) {
    if (line.empty() || line.front() == '#') continue;
    entries.push_back(parse_line(line));
  }
  return entries;
}

std::optional<std::vector<WordListEntry>> parse_dictionary_lines(std::string_view text) {
  Result<std::vector<WordListEntry>> read = read_word_list(text);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

}  // namespace corvel
