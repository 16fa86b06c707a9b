/*
 * Turns a MessagePack record into the weights of an NpModel, checking each parameter's type, shape
 * and byte count before copying its floats. read_np_model_record decodes the bytes and walks down
 * the nested maps, read_direction does the same for the four gates of one LSTM direction, and both
 * leave the copying to read_param. The first failure ends the read with an Error that starts with
 * kFault and names the path reached. The model is sized before it is filled, because read_param
 * writes through a bare pointer.
 */
#include "corvel/pos_utils/np_model.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "corvel/brill/try.h"

namespace corvel {
namespace {

using Json = nlohmann::json;

const std::string kFault = "The chunker's network record could not be read: ";

// The pointer returned refers into `map`, so it holds only while that value lives unchanged.
Result<const Json*> member(const Json& map, const char* key, const std::string& where) {
  if (!map.is_object()) return Error{kFault + where + " is not a map."};
  auto it = map.find(key);
  if (it == map.end()) return Error{kFault + where + " lacks \"" + key + "\"."};
  return &*it;
}



// Copies one parameter of the given shape into `out` (row-major floats).
Result<Unit> read_param(const Json& holder, const char* key, const std::string& where,
                                  std::initializer_list<std::size_t> shape, float* out) {
  const std::string name = where + "." + key;
  CORVEL_TRY(param_holder, member(holder, key, where));
  CORVEL_TRY(param, member(*param_holder, "param", name));
  CORVEL_TRY(bytes, member(*param, "bytes", name + ".param"));
  CORVEL_TRY(dims, member(*param, "shape", name + ".param"));
  CORVEL_TRY(dtype, member(*param, "dtype", name + ".param"));
  // The type test must come first: get<std::string>() throws on any other type, and no try block
  // encloses this code.
  if (!dtype->is_string() || dtype->get<std::string>() != "F32")
    return Error{kFault + name + " is not of 32-bit floats."};
  std::vector<std::size_t> want(shape);
  // Matching the number of dimensions first keeps the indexing below within the array.
  if (!dims->is_array() || dims->size() != want.size())
    return Error{kFault + name + " does not have " + std::to_string(want.size()) + " dimensions."};
  std::size_t count = 1;
  for (std::size_t k = 0; k < want.size(); ++k) {
    const Json& d = (*dims)[k];
    // Only unsigned integers pass; a dimension stored as a float is refused even if its value is
    // equal.
    if (!d.is_number_unsigned() || d.get<std::uint64_t>() != want[k])
      return Error{kFault + name + " has the shape " + dims->dump() + " where dimension " + std::to_string(k) +
                   " should be " + std::to_string(want[k]) + "."};
    count *= want[k];
  }
  if (!bytes->is_binary()) return Error{kFault + name + " holds no byte string."};
  const auto& data = bytes->get_binary();
  // This bounds the copy: a shape of {1} needs exactly 4 bytes, and `out` must have room for as
  // many floats as the shape multiplies to.
  if (data.size() != count * sizeof(float))
    return Error{kFault + name + " holds " + std::to_string(data.size()) + " bytes where " +
                 std::to_string(count * sizeof(float)) + " are needed."};
  static_assert(std::endian::native == std::endian::little, "the record stores little-endian floats");
  std::memcpy(out, data.data(), data.size());
  return Unit{};
}

// Fills `dir` in place, so a failure at a later gate leaves the earlier ones already overwritten.
Result<Unit> read_direction(const Json& lstm, const char* key, NpLstmDirection& dir) {
  CORVEL_TRY(d, member(lstm, key, "lstm"));
  const std::string where = std::string("lstm.") + key;
  std::pair<const char*, NpLstmDirection::Gate*> gates[] = {
      {"input_gate", &dir.input_gate}, {"forget_gate", &dir.forget_gate},
      {"output_gate", &dir.output_gate}, {"cell_gate", &dir.cell_gate}};
  for (auto [name, gate] : gates) {
    CORVEL_TRY(g, member(*d, name, where));
    const std::string gw = where + "." + name;
    // Eigen's fixed matrices are column-major by default; read row-major
    // data into a row-major temporary and assign.
    Eigen::Matrix<float, kNpInput, kNpHidden, Eigen::RowMajor> tmp;
    CORVEL_TRY(it, member(*g, "input_transform", gw));
    CORVEL_CHECK(read_param(*it, "weight", gw + ".input_transform", {kNpInput, kNpHidden}, tmp.data()));
    gate->input_transform = tmp;
    CORVEL_TRY(ht, member(*g, "hidden_transform", gw));
    // The temporary has kNpInput rows but takes kNpHidden rows here, so reusing it relies on the
    // two sizes being equal.
    CORVEL_CHECK(read_param(*ht, "weight", gw + ".hidden_transform", {kNpHidden, kNpHidden}, tmp.data()));
    gate->hidden_transform = tmp;
  }
  return Unit{};
}

}  // namespace

NpModel NpModel::zeros(std::size_t vocab_rows) {
  NpModel m;
  m.embedding_words.setZero(static_cast<Eigen::Index>(vocab_rows), kNpWordFeatures);
  return m;
}

Result<NpModel> read_np_model_record(std::span<const std::byte> record, std::size_t vocab_rows) {
  Json top;
  try {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(record.data());
    top = Json::from_msgpack(begin, begin + record.size());
  } catch (const Json::exception& e) {
    std::string why = e.what();
    // Truncation is recognised by the library's message text; other wording would fall through to
    // the general error below.
    if (why.find("unexpected end of input") != std::string::npos)
      return Error{kFault + "the data ends early (" + std::to_string(record.size()) + " bytes; " + why + ")."};
    return Error{kFault + "it is not a valid MessagePack record (" + why + ")."};
  }
  CORVEL_TRY(item, member(top, "item", "the record"));
  // The item may also be an array of its five members in declared order.
  Json item_map = *item;
  if (item->is_array()) {
    // Position k in the array becomes names[k]. "dropout" only holds the fifth place: nothing
    // below reads it, so null will do there.
    static const char* names[] = {"embedding_words", "embedding_upos", "lstm", "linear_out", "dropout"};
    if (item->size() != 5) return Error{kFault + "the item array does not hold five members."};
    // Replacing the copy leaves `item` intact, since it points into `top`.
    item_map = Json::object();
    for (std::size_t k = 0; k < 5; ++k) item_map[names[k]] = (*item)[k];
  }

  NpModel m = NpModel::zeros(vocab_rows);
  CORVEL_TRY(ew, member(item_map, "embedding_words", "the item"));
  // Copied without a temporary, so this relies on the matrix being stored row-major, with exactly
  // vocab_rows rows.
  CORVEL_CHECK(read_param(*ew, "weight", "embedding_words", {vocab_rows, kNpWordFeatures}, m.embedding_words.data()));
  CORVEL_TRY(eu, member(item_map, "embedding_upos", "the item"));
  CORVEL_CHECK(read_param(*eu, "weight", "embedding_upos", {kNpTagRows, kNpTagFeatures}, m.embedding_upos.data()));
  CORVEL_TRY(lstm, member(item_map, "lstm", "the item"));
  CORVEL_CHECK(read_direction(*lstm, "forward", m.forward));
  CORVEL_CHECK(read_direction(*lstm, "reverse", m.reverse));
  CORVEL_TRY(lo, member(item_map, "linear_out", "the item"));
  // One weight for each output of both directions, forward units first: reverse unit 1 is at
  // kNpHidden + 1.
  CORVEL_CHECK(read_param(*lo, "weight", "linear_out", {2 * kNpHidden, 1}, m.linear_out.data()));
  CORVEL_CHECK(read_param(*lo, "bias", "linear_out", {1}, &m.linear_bias));
  return m;
}

}  // namespace corvel
