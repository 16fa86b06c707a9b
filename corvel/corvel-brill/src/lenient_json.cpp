/*
 * Parses JSON text into a JsonValue tree, and finds a record's fields whether it is written as an
 * object or as an array in declared order. The SAX parser calls TreeBuilder once per token, and
 * each value is written straight into its final place in the tree. A callback that returns false
 * stops the parse, and the text left in error_ becomes the returned Error. Repeated keys survive
 * parsing as separate members; record_fields refuses them for the fields it is asked for. Its
 * results point into the value passed in, which must outlive them.
 */
#include "corvel/brill/lenient_json.h"

#include <nlohmann/json.hpp>

namespace corvel {
namespace {

// Builds the tree from the parser's events; a stack of open containers keeps
// the tree in place while it grows.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
  explicit TreeBuilder(int max_depth) : max_depth_(max_depth) {}

  bool null() override { return add(JsonValue{JsonValue::Null{}}); }
  bool boolean(bool v) override { return add(JsonValue{v}); }
  bool number_integer(number_integer_t v) override {
    JsonValue::Integer n;
    n.negative = v < 0;
    // The cast comes before the negation because the smallest int64 has no positive counterpart:
    // -9223372036854775808 gives magnitude 9223372036854775808.
    n.magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return add(JsonValue{n});
  }
  bool number_unsigned(number_unsigned_t v) override { return add(JsonValue{JsonValue::Integer{false, v}}); }
  bool number_float(number_float_t v, const string_t&) override { return add(JsonValue{v}); }
  bool string(string_t& v) override { return add(JsonValue{std::move(v)}); }
  bool binary(binary_t&) override {
    error_ = "binary data is not JSON";
    return false;
  }
  bool start_object(std::size_t) override { return open(JsonValue{JsonValue::Object{}}); }
  bool key(string_t& k) override {
    // Appends the member with a default value, which slot() then hands out for the value that
    // follows the key.
    std::get<JsonValue::Object>(stack_.back()->value).emplace_back(std::move(k), JsonValue{});
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue{JsonValue::Array{}}); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = "malformed JSON at byte " + std::to_string(position) + " (" + ex.what() + ")";
    return false;
  }

  JsonValue root;
  std::string error_;

private:
  // Where the next value goes: the root, the next array slot, or the member
  // whose key was just read.
  JsonValue* slot() {
    if (stack_.empty()) return &root;
    JsonValue* top = stack_.back();
    // For an array each call appends an element, so slot() must run exactly once per value.
    if (auto* arr = std::get_if<JsonValue::Array>(&top->value)) return &arr->emplace_back();
    return &std::get<JsonValue::Object>(top->value).back().second;
  }
  bool add(JsonValue v) {
    *slot() = std::move(v);
    return true;
  }
  bool open(JsonValue v) {
    // Counts the containers already open: with max_depth 2, "[[1]]" is accepted and the third
    // bracket of "[[[" fails.
    if (static_cast<int>(stack_.size()) >= max_depth_) {
      error_ = "JSON nested deeper than " + std::to_string(max_depth_) + " levels";
      return false;
    }
    // The slot is taken while the parent is still on top of the stack. What gets pushed is the
    // address inside the tree, since v itself ends with this call.
    JsonValue* s = slot();
    *s = std::move(v);
    stack_.push_back(s);
    return true;
  }
  bool close() {
    // The container is already in place, so only its pointer goes. It must go before the parent
    // takes another element, which may move the parent's storage.
    stack_.pop_back();
    return true;
  }

  int max_depth_;
  std::vector<JsonValue*> stack_;
};

}  // namespace

std::optional<std::int64_t> JsonValue::as_int64() const {
  const auto* n = std::get_if<Integer>(&value);
  if (!n) return std::nullopt;
  if (n->negative) {
    // A negative magnitude may be one larger than INT64_MAX, which is exactly the smallest int64.
    if (n->magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - n->magnitude);
  }
  if (n->magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(n->magnitude);
}

std::optional<std::uint64_t> JsonValue::as_uint64() const {
  const auto* n = std::get_if<Integer>(&value);
  if (!n || (n->negative && n->magnitude != 0)) return std::nullopt;
  return n->magnitude;
}

Result<JsonValue> parse_lenient_json(std::string_view text, int max_depth) {
  TreeBuilder builder(max_depth);
  // Nested values are stored in vectors that grow; pointers into them stay
  // valid because a container is only ever appended to while it is the
  // innermost open one.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                      /*strict=*/true);
  if (!ok) return Error{builder.error_.empty() ? "malformed JSON" : builder.error_};
  // A member is not moved implicitly on return; without std::move the whole tree would be copied.
  return std::move(builder.root);
}

Result<std::vector<const JsonValue*>> record_fields(const JsonValue& value, std::string_view record,
                                                    const std::vector<std::string_view>& fields) {
  std::vector<const JsonValue*> found(fields.size(), nullptr);
  if (value.is_array()) {
    const auto& arr = value.array();
    if (arr.size() != fields.size())
      return Error{std::string(record) + " as an array must hold exactly " + std::to_string(fields.size()) +
                   " fields, not " + std::to_string(arr.size()) + "."};
    for (std::size_t k = 0; k < arr.size(); ++k) found[k] = &arr[k];
    return found;
  }
  if (!value.is_object()) return Error{std::string(record) + " must be an object or an array."};
  for (const auto& [key, member] : value.object()) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // Keys that are not asked for are skipped, even when they repeat.
      if (fields[k] != key) continue;
      if (found[k]) return Error{std::string(record) + " has the field \"" + key + "\" twice."};
      found[k] = &member;
    }
  }
  // The first missing field in declared order is the one named.
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (!found[k]) return Error{std::string(record) + " lacks the field \"" + std::string(fields[k]) + "\"."};
  return found;
}

}  // namespace corvel
