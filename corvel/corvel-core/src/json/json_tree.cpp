/*
 * Parses JSON text into a tree of JsonValue nodes that remember where in the text they were read,
 * and offers helpers to pick the tree apart and word errors about it. parse_json_tree runs the
 * nlohmann SAX parser over a counting iterator; TreeBuilder receives the events, keeps open
 * containers on a stack and leaves the finished tree in root. The reader's position is shared
 * through one pointer, which the iterator writes and the builder reads.
 */
#include "corvel/core/json/json_tree.h"

#include <iterator>
#include <nlohmann/json.hpp>

namespace corvel::json {

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
JsonValue::~JsonValue() = default;


namespace {

// A char iterator that reports how far the reader has got, so every SAX
// event can be given the position where it happened.
struct CountingIter {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  // Copies of the iterator share this pointer, so the position stays current even though the
  // parser works on its own copy.
  const char** reached = nullptr;

  reference operator*() const { return *p; }
  CountingIter& operator++() {
    ++p;
    *reached = p;
    return *this;
  }
  CountingIter operator++(int) {
    CountingIter old = *this;
    // Goes through the prefix form so that the shared position is updated here too.
    ++*this;
    return old;
  }
  bool operator==(const CountingIter& o) const { return p == o.p; }
  bool operator!=(const CountingIter& o) const { return p != o.p; }
};

// Turns SAX events into a tree. stack_ holds the containers still open, innermost last, and
// pending_keys_ has one slot for each of them, arrays included, so the two always grow and shrink
// together. An event that returns false stops the parse.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
  TreeBuilder(const char* begin, const char** reached, std::size_t max_depth)
      : begin_(begin), reached_(reached), max_depth_(max_depth) {}

  bool null() override { return put(scalar(JsonValue::Type::Null)); }
  bool boolean(bool v) override {
    JsonValue j = scalar(JsonValue::Type::Bool);
    j.boolean = v;
    return put(std::move(j));
  }
  bool number_integer(number_integer_t v) override {
    JsonValue j = scalar(JsonValue::Type::Int);
    j.int_value = v;
    return put(std::move(j));
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonValue j = scalar(JsonValue::Type::UInt);
    j.uint_value = v;
    return put(std::move(j));
  }
  bool number_float(number_float_t v, const string_t&) override {
    JsonValue j = scalar(JsonValue::Type::Float);
    j.float_value = v;
    return put(std::move(j));
  }
  bool string(string_t& v) override {
    JsonValue j = scalar(JsonValue::Type::String);
    // The parser passes its string by non-const reference, so the text can be moved out instead of
    // copied.
    j.string = std::move(v);
    return put(std::move(j));
  }
  // JSON text has no binary values; this is here because the interface demands it.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonValue::Type::Object); }
  bool key(string_t& k) override {
    // The key waits in its object's slot until the value is complete. In {"a":{"b":1}}, "a" stays
    // in the outer slot while "b" uses the inner one, and is taken when the inner object closes.
    pending_keys_.back() = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue::Type::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    // The library's messages start with a bracketed identifier; the text after the first "] " is
    // the part worth showing.
    auto cut = what.find("] ");
    error_ = cut == std::string::npos ? what : what.substr(cut + 2);
    return false;
  }

  JsonValue root;
  std::string error_;

private:
  // A scalar takes its position when it is put in place.
  static JsonValue scalar(JsonValue::Type type) {
    JsonValue j;
    j.type = type;
    // Marks the offset as not yet known. Containers get theirs in open, and put must not overwrite
    // it when they close.
    j.offset = unset;
    return j;
  }
  // The number of bytes the reader has consumed so far, not the start of a value: for the text [7]
  // the array gets offset 1, just past its bracket.
  std::size_t here() const { return static_cast<std::size_t>(*reached_ - begin_); }

  bool put(JsonValue v) {
    if (v.offset == unset) v.offset = here();
    // With no container open, the value is the whole document.
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    JsonValue& parent = stack_.back();
    if (parent.type == JsonValue::Type::Array) {
      parent.items.push_back(std::move(v));
    } else {
      // members is a list, so a repeated key is kept as a second entry; record_fields relies on
      // this to report duplicates.
      parent.members.emplace_back(std::move(pending_keys_.back()), std::move(v));
    }
    return true;
  }
  bool open(JsonValue::Type type) {
    // Checked before the push, so max_depth containers may be open at once. With a limit of 2,
    // [[1]] is accepted and the third bracket of [[[1]]] fails. A limit of 0 still allows a bare
    // scalar.
    if (stack_.size() >= max_depth_) {
      // parse_json_tree recognises this failure by its opening words, so the two texts must change
      // together.
      error_ = "recursion limit exceeded at " + std::to_string(here());
      return false;
    }
    JsonValue v;
    v.type = type;
    v.offset = here();
    stack_.push_back(std::move(v));
    pending_keys_.emplace_back();
    return true;
  }
  bool close() {
    JsonValue v = std::move(stack_.back());
    // The container has to leave the stack before put runs, because put attaches the value to
    // whatever is on top, which must then be the parent.
    stack_.pop_back();
    pending_keys_.pop_back();
    return put(std::move(v));
  }

  static constexpr std::size_t unset = SIZE_MAX;
  const char* begin_;
  const char** reached_;
  std::size_t max_depth_;
  std::vector<JsonValue> stack_;
  std::vector<std::string> pending_keys_;
};

}  // namespace

Result<JsonValue> parse_json_tree(std::string_view text, std::size_t max_depth) {
  const char* reached = text.data();
  TreeBuilder builder(text.data(), &reached, max_depth);
  CountingIter first{text.data(), &reached};
  CountingIter last{text.data() + text.size(), &reached};
  // The final argument asks for strict parsing: anything but whitespace after the first value is
  // an error.
  bool ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true);
  if (!ok) {
    if (builder.error_.rfind("recursion limit", 0) == 0) {
      // The byte offset in the builder's message is replaced by a line and column.
      return fail("recursion limit exceeded at " + position_text(text, static_cast<std::size_t>(reached - text.data())));
    }
    // The fallback covers a stop for which no message was recorded.
    return fail(builder.error_.empty() ? std::string("the JSON text could not be read") : builder.error_);
  }
  return std::move(builder.root);
}

// The parser reports integers without a minus sign as unsigned, so an ordinary 5 arrives as UInt
// and is converted here. Values above INT64_MAX, and floats, give nullopt.
std::optional<std::int64_t> as_int64(const JsonValue& value) {
  if (value.type == JsonValue::Type::Int) return value.int_value;
  if (value.type == JsonValue::Type::UInt && value.uint_value <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(value.uint_value);
  return std::nullopt;
}

std::optional<std::uint64_t> as_uint64(const JsonValue& value) {
  if (value.type == JsonValue::Type::UInt) return value.uint_value;
  // Negative numbers give nullopt instead of wrapping round.
  if (value.type == JsonValue::Type::Int && value.int_value >= 0) return static_cast<std::uint64_t>(value.int_value);
  return std::nullopt;
}

// Returns one pointer per entry of fields, in that order, whether the record was written as an
// array or an object. The pointers lead into value, so they hold only while it lives unchanged.
// Object keys that are not in fields are ignored.
Result<std::vector<const JsonValue*>> record_fields(const JsonValue& value, std::string_view record,
                                                    const std::vector<std::string_view>& fields) {
  std::vector<const JsonValue*> found(fields.size(), nullptr);
  if (value.type == JsonValue::Type::Array) {
    const auto& items = value.items;
    // An array carries no names, so position decides which field an item belongs to and the count
    // must agree exactly.
    if (items.size() != fields.size())
      return Error{std::string(record) + " as an array must hold exactly " + std::to_string(fields.size()) +
                   " fields, not " + std::to_string(items.size()) + "."};
    for (std::size_t k = 0; k < items.size(); ++k) found[k] = &items[k];
    return found;
  }
  if (value.type != JsonValue::Type::Object) return Error{std::string(record) + " must be an object or an array."};
  for (const auto& [key, member] : value.members) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (fields[k] != key) continue;
      if (found[k]) return Error{std::string(record) + " has the field \"" + key + "\" twice."};
      found[k] = &member;
    }
  }
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (!found[k]) return Error{std::string(record) + " lacks the field \"" + std::string(fields[k]) + "\"."};
  return found;
}

// Lines count from 1, and the column is the number of characters passed on the current line. An
// offset beyond the text stops at its end.
std::string position_text(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++line;
      column = 0;
    } else if ((b & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string describe(const JsonValue& v) {
  switch (v.type) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Bool: return std::string("boolean `") + (v.boolean ? "true" : "false") + "`";
    case JsonValue::Type::Int: return "integer `" + std::to_string(v.int_value) + "`";
    case JsonValue::Type::UInt: return "integer `" + std::to_string(v.uint_value) + "`";
    case JsonValue::Type::Float: {
      // Printed through the library, so the number appears in the error as JSON would write it.
      nlohmann::json j = v.float_value;
      return "floating point `" + j.dump() + "`";
    }
    // dump adds the quotes and escapes control characters, which keeps the message on one line.
    case JsonValue::Type::String: return "string " + nlohmann::json(v.string).dump();
    case JsonValue::Type::Array: return "sequence";
    case JsonValue::Type::Object: return "map";
  }
  return "value";
}

}  // namespace corvel::json
