// Build step: compresses every file of a folder (the Vite output) with
// Brotli into one blob and writes a C++ source that embeds the blob and
// holds the static lookup map. Usage:
//   embed_assets SOURCE_DIR OUT_CC OUT_BLOB FUNCTION_NAME
// The program then reads its front end from its own image, never the disk.

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "window/asset_hash.h"

namespace fs = std::filesystem;
using tessarel::asset_hash;

namespace {

struct File {
  std::string path;  // "/assets/x.js"
  std::size_t offset = 0;
  std::size_t stored_size = 0;
  std::size_t size = 0;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + p.string());
  return s.str();
}

bool is_font(const std::string& path) {
  for (const char* end : {".ttf", ".otf", ".woff", ".woff2"}) {
    const std::string e = end;
    if (path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

std::string compress(const std::string& data, const std::string& path) {
  // Quality 11 is slow on large files; big files (WebAssembly) gain little
  // from it. The shipped font families are some two hundred files of tens
  // of megabytes: at quality 11 they alone held every build of the page
  // back by two minutes, for a few per cent of their size.
  const bool font = is_font(path);
  const int quality = font || data.size() >= (2u << 20) ? 9 : BROTLI_MAX_QUALITY;
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, font ? BROTLI_MODE_FONT : BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &out_size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    throw std::runtime_error("brotli failed");
  out.resize(out_size);
  return out;
}

std::string cpp_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Hash and displace: buckets are placed largest first, each with the first
// seed that puts all its paths in free slots.
bool lay_out(const std::vector<File>& files, std::vector<std::uint32_t>& displacements,
             std::vector<std::int32_t>& slots) {
  const std::size_t n = files.size();
  const std::size_t bucket_count = std::max<std::size_t>(1, n / 4 + 1);
  const std::size_t slot_count = std::max<std::size_t>(1, n + n / 4 + 1);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[asset_hash(0, files[i].path) % bucket_count].push_back(i);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });
  displacements.assign(bucket_count, 0);
  slots.assign(slot_count, -1);
  for (std::size_t b : order) {
    if (buckets[b].empty()) break;
    bool placed = false;
    for (std::uint32_t seed = 1; seed < 1000000 && !placed; ++seed) {
      std::vector<std::size_t> taken;
      bool ok = true;
      for (std::size_t i : buckets[b]) {
        const std::size_t s = asset_hash(seed, files[i].path) % slot_count;
        if (slots[s] != -1 || std::find(taken.begin(), taken.end(), s) != taken.end()) {
          ok = false;
          break;
        }
        taken.push_back(s);
      }
      if (!ok) continue;
      for (std::size_t k = 0; k < taken.size(); ++k) slots[taken[k]] = static_cast<std::int32_t>(buckets[b][k]);
      displacements[b] = seed;
      placed = true;
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 5) {
    std::cerr << "usage: embed_assets SOURCE_DIR OUT_CC OUT_BLOB FUNCTION_NAME\n";
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out_cc = argv[2];
  const fs::path out_blob = fs::absolute(argv[3]);
  const std::string function = argv[4];
  if (!fs::is_regular_file(source / "index.html")) {
    std::cerr << "embed_assets: " << source << " has no index.html; build the front end first\n";
    return 1;
  }

  std::vector<File> files;
  for (const auto& item : fs::recursive_directory_iterator(source)) {
    if (!item.is_regular_file()) continue;
    File f;
    f.path = "/" + fs::relative(item.path(), source).generic_string();
    files.push_back(f);
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });

  std::ofstream blob(out_blob, std::ios::binary | std::ios::trunc);
  std::size_t offset = 0;
  for (File& f : files) {
    const std::string data = read_file(source / f.path.substr(1));
    const std::string packed = compress(data, f.path);
    f.offset = offset;
    f.stored_size = packed.size();
    f.size = data.size();
    blob.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    offset += packed.size();
  }
  blob.close();
  if (!blob) throw std::runtime_error("cannot write " + out_blob.string());

  std::vector<std::uint32_t> displacements;
  std::vector<std::int32_t> slots;
  if (!lay_out(files, displacements, slots)) throw std::runtime_error("no static map found");

  const std::string symbol = "tessarel_blob_" + function;
  // The blob's path as it must stand inside the generated string literal.
  const std::string quoted = cpp_string(out_blob.string());
  const std::string blob_literal = quoted.substr(1, quoted.size() - 2);
  std::ostringstream cc;
  cc << "// Generated by embed_assets from " << source.generic_string() << "; do not edit.\n"
     << "#include \"window/asset_table.h\"\n\n"
     << "__asm__(\".section .rodata\\n.balign 16\\n.type " << symbol << ", @object\\n" << symbol
     << ":\\n.incbin \\\"" << blob_literal << "\\\"\\n.byte 0\\n.previous\\n\");\n"
     << "extern \"C\" const unsigned char " << symbol << "[];\n\n"
     << "namespace tessarel {\nnamespace {\n"
     << "constexpr AssetEntry entries[] = {\n";
  for (const File& f : files)
    cc << "    {" << cpp_string(f.path) << ", " << f.offset << "u, " << f.stored_size << "u, " << f.size
       << "u},\n";
  cc << "};\nconstexpr std::uint32_t displacements[] = {";
  for (std::size_t i = 0; i < displacements.size(); ++i) cc << (i % 16 ? " " : "\n    ") << displacements[i] << "u,";
  cc << "\n};\nconstexpr std::int32_t slots[] = {";
  for (std::size_t i = 0; i < slots.size(); ++i) cc << (i % 16 ? " " : "\n    ") << slots[i] << ",";
  cc << "\n};\n}  // namespace\n\n"
     << "const AssetTable& " << function << "() {\n"
     << "  static const AssetTable table{entries, displacements, slots, " << symbol << "};\n"
     << "  return table;\n}\n\n}  // namespace tessarel\n";
  std::ofstream out(out_cc, std::ios::trunc);
  out << cc.str();
  out.close();
  if (!out) throw std::runtime_error("cannot write " + out_cc.string());
  std::cout << "embed_assets: " << files.size() << " files, " << offset << " bytes stored\n";
  return 0;
} catch (const std::exception& e) {
  std::cerr << "embed_assets: " << e.what() << "\n";
  return 1;
}
