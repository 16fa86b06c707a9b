#pragma once
// The front end compiled into the executable: one Brotli stream per file,
// found through a static hash-and-displace map laid out at build time, so a
// lookup costs two hashes and one comparison and start-up does no work.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

/// One embedded file: its path ("/index.html"), where its Brotli stream
/// lies in the table's data, and the size of the file it holds.
struct AssetEntry {
  std::string_view path;
  std::size_t offset;
  std::size_t stored_size;
  std::size_t size;
};

/// The whole table as the build step generated it. Read-only; refers to
/// the program image and copies nothing.
struct AssetTable {
  std::span<const AssetEntry> entries;
  /// Per bucket, the seed that places the bucket's paths in free slots.
  std::span<const std::uint32_t> displacements;
  /// Per slot, the index of its entry, or -1.
  std::span<const std::int32_t> slots;
  const unsigned char* data = nullptr;

  /// The entry with exactly this path (leading "/", case-sensitive), or null.
  const AssetEntry* find(std::string_view path) const;
};

/// The file at `path`, decompressed, or nothing when the table has no such
/// path. A stream that does not decompress to its recorded size (a broken
/// build) also gives nothing.
std::optional<std::string> asset_bytes(const AssetTable& table, std::string_view path);

/// The application's own front end, generated from the Vite build.
const AssetTable& embedded_assets();

}  // namespace tessarel
