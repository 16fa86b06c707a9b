/*
 * Finds an entry by hashing its path twice, then unpacks its stream into a buffer of the recorded
 * size.
 */
#include "window/asset_table.h"

#include <brotli/decode.h>

#include "window/asset_hash.h"

namespace tessarel {

const AssetEntry* AssetTable::find(std::string_view path) const {
  // An empty span would make the modulo below divide by zero.
  if (entries.empty() || displacements.empty() || slots.empty()) return nullptr;
  const std::uint64_t bucket = asset_hash(0, path) % displacements.size();
  const std::uint64_t slot = asset_hash(displacements[bucket], path) % slots.size();
  const std::int32_t index = slots[slot];
  if (index < 0) return nullptr;
  const AssetEntry& entry = entries[static_cast<std::size_t>(index)];
  // An unknown path also lands in some slot, so only this comparison tells it from a stored one.
  return entry.path == path ? &entry : nullptr;
}

std::optional<std::string> asset_bytes(const AssetTable& table, std::string_view path) {
  const AssetEntry* entry = table.find(path);
  if (!entry) return std::nullopt;
  std::string out(entry->size, '\0');
  // Goes in as the buffer's capacity and comes back as the bytes written.
  std::size_t out_size = out.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry->stored_size, table.data + entry->offset, &out_size,
      reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry->size) return std::nullopt;
  return out;
}

}  // namespace tessarel
