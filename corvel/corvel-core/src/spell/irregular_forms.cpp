/*
 * Reads tables of irregular nouns and verbs from JSON arrays of string rows and answers questions
 * by matching one column and returning another. Parsing goes through one row reader whose row
 * width is a template argument, two for nouns and three for verbs, and each question is a linear
 * scan over the rows. The built-in tables are loaded on the first call to get and shared from then
 * on, while parse hands its errors back to the caller.
 */
#include "corvel/core/spell/irregular_forms.h"

#include <cstdio>
#include <cstdlib>

#include "corvel/core/json/json_tree.h"
#include "corvel/core/spell/embedded_data.h"

namespace corvel {

namespace {

// Folds only the letters A to Z, by adding 32, so "Mice" matches "mice". Other bytes, including
// those of accented UTF-8 letters, must be identical.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Bad JSON or a root that is not an array is an error, but a row of the wrong shape is only left
// out.
template <std::size_t N>
Result<std::vector<std::array<std::string, N>>> read_rows(std::string_view text) {
  auto tree = json::parse_json_tree(text);
  if (!tree) return Error{tree.error()};
  const json::JsonValue& root = tree.value();
  if (root.type != json::JsonValue::Type::Array) {
    return fail("invalid type: " + json::describe(root) + ", expected a sequence at " +
                json::position_text(text, root.offset));
  }
  std::vector<std::array<std::string, N>> rows;
  for (const auto& element : root.items) {
    // With N at 2, a row of three strings or a bare string is passed over and the rows after it
    // are still read.
    if (element.type != json::JsonValue::Type::Array || element.items.size() != N) continue;
    std::array<std::string, N> row;
    bool strings = true;
    for (std::size_t i = 0; i < N && strings; ++i) {
      // The first item that is not a string ends the loop, and the half-filled row is dropped.
      strings = element.items[i].type == json::JsonValue::Type::String;
      if (strings) row[i] = element.items[i].string;
    }
    if (strings) rows.push_back(std::move(row));
  }
  return rows;
}

// The first matching row answers, so row order decides when a form appears twice in the searched
// column. The view returned points into the row's own string and is valid only while the table
// holds that row.
template <std::size_t N>
std::optional<std::string_view> scan(const std::vector<std::array<std::string, N>>& rows, std::size_t by,
                                     std::size_t want, std::string_view word) {
  for (const auto& row : rows) {
    if (ascii_iequal(row[by], word)) return std::string_view(row[want]);
  }
  return std::nullopt;
}

template <typename Table, std::size_t N>
Result<Table> parse_table(std::string_view text) {
  auto rows = read_rows<N>(text);
  if (!rows) return Error{rows.error()};
  return Table(std::move(rows).value());
}

// A compiled-in table that cannot be read stops the process: a syntax
// error with `parse_message`, any later failure with `load_message`.
template <typename Table>
std::shared_ptr<const Table> load_or_stop(std::string_view text, const char* parse_message, const char* load_message) {
  // This tree serves only to tell a syntax error from later ones; Table::parse reads the text
  // again from the start.
  if (auto tree = json::parse_json_tree(text); !tree) {
    std::fprintf(stderr, "%s: %s\n", parse_message, tree.error().c_str());
    std::abort();
  }
  auto table = Table::parse(text);
  if (!table) {
    std::fprintf(stderr, "%s%s\n", load_message, table.error().c_str());
    std::abort();
  }
  return std::make_shared<const Table>(std::move(table).value());
}

}  // namespace

Result<IrregularNouns> IrregularNouns::parse(std::string_view json_text) { return parse_table<IrregularNouns, 2>(json_text); }

std::shared_ptr<const IrregularNouns> IrregularNouns::get() {
  // The static is set once, even when several threads make the first call, so both parses are paid
  // for a single time.
  static const auto table = load_or_stop<IrregularNouns>(embedded::irregular_nouns, "Failed to parse irregular nouns JSON",
                                                          "Failed to load irregular noun table: ");
  return table;
}

// Column 0 holds the singular and column 1 the plural; the two lookups swap the searched and the
// returned column.
std::optional<std::string_view> IrregularNouns::plural_of(std::string_view singular) const {
  return scan(rows_, 0, 1, singular);
}
std::optional<std::string_view> IrregularNouns::singular_of(std::string_view plural) const {
  return scan(rows_, 1, 0, plural);
}

Result<IrregularVerbs> IrregularVerbs::parse(std::string_view json_text) { return parse_table<IrregularVerbs, 3>(json_text); }

std::shared_ptr<const IrregularVerbs> IrregularVerbs::get() {
  static const auto table = load_or_stop<IrregularVerbs>(embedded::irregular_verbs, "Failed to parse irregular verbs JSON",
                                                          "Failed to load irregular verb table: ");
  return table;
}

// Verb rows hold lemma, preterite and participle in that order, so this goes from column 1 back to
// column 0.
std::optional<std::string_view> IrregularVerbs::find(std::string_view preterite) const {
  return scan(rows_, 1, 0, preterite);
}
std::optional<std::string_view> IrregularVerbs::preterite_of(std::string_view lemma) const {
  return scan(rows_, 0, 1, lemma);
}
std::optional<std::string_view> IrregularVerbs::participle_of(std::string_view lemma) const {
  return scan(rows_, 0, 2, lemma);
}
// Goes straight across the row without looking up the lemma first. If two verbs share a preterite,
// the earlier row gives the participle.
std::optional<std::string_view> IrregularVerbs::participle_of_preterite(std::string_view preterite) const {
  return scan(rows_, 1, 2, preterite);
}

}  // namespace corvel
