#pragma once
// The English nouns with irregular plurals and the verbs with irregular
// past forms, read once from compiled-in tables and shared read-only.
// Every lookup scans in table order, comparing A-Z case-insensitively, and
// returns the first row's wanted column as stored.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/result.h"

namespace corvel {

class IrregularNouns {
public:
  using Row = std::array<std::string, 2>;  // singular, plural
  explicit IrregularNouns(std::vector<Row> rows) : rows_(std::move(rows)) {}

  /// The shared table, loaded on first use.
  static std::shared_ptr<const IrregularNouns> get();
  /// Reads a table text: a JSON array whose rows are arrays of exactly two
  /// strings; every other element (comment strings too) is skipped.
  static Result<IrregularNouns> parse(std::string_view json_text);

  std::optional<std::string_view> plural_of(std::string_view singular) const;
  std::optional<std::string_view> singular_of(std::string_view plural) const;
  const std::vector<Row>& rows() const { return rows_; }

private:
  std::vector<Row> rows_;
};

class IrregularVerbs {
public:
  using Row = std::array<std::string, 3>;  // lemma, preterite, past participle
  explicit IrregularVerbs(std::vector<Row> rows) : rows_(std::move(rows)) {}

  static std::shared_ptr<const IrregularVerbs> get();
  /// Reads a table text whose rows are arrays of exactly three strings.
  static Result<IrregularVerbs> parse(std::string_view json_text);

  /// The lemma of the first row whose preterite is the word.
  std::optional<std::string_view> find(std::string_view preterite) const;
  std::optional<std::string_view> preterite_of(std::string_view lemma) const;
  std::optional<std::string_view> participle_of(std::string_view lemma) const;
  std::optional<std::string_view> participle_of_preterite(std::string_view preterite) const;
  const std::vector<Row>& rows() const { return rows_; }

private:
  std::vector<Row> rows_;
};

}  // namespace corvel
