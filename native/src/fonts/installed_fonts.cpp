#include "installed_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>


namespace tessarel {

namespace {

using Range = std::pair<char32_t, char32_t>;

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HbFaceDeleter {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};

// Every code point of the range maps to a glyph of the face's Unicode map.
bool covers(FT_Face face, Range range) {
  for (char32_t c = range.first; c <= range.second; ++c)
    if (FT_Get_Char_Index(face, c) == 0) return false;
  return true;
}

bool covers_all(FT_Face face, std::initializer_list<Range> ranges) {
  return std::all_of(ranges.begin(), ranges.end(), [face](Range r) { return covers(face, r); });
}

bool has_mark_feature(hb_face_t* face, unsigned script, unsigned language) {
  constexpr hb_tag_t kMark = HB_TAG('m', 'a', 'r', 'k');
  unsigned required = HB_OT_LAYOUT_NO_FEATURE_INDEX;
  hb_tag_t required_tag = 0;
  if (hb_ot_layout_language_get_required_feature(face, HB_OT_TAG_GPOS, script, language, &required, &required_tag) &&
      required_tag == kMark)
    return true;
  std::array<hb_tag_t, 64> tags{};
  for (unsigned start = 0;;) {
    unsigned count = tags.size();
    const unsigned total =
        hb_ot_layout_language_get_feature_tags(face, HB_OT_TAG_GPOS, script, language, start, &count, tags.data());
    for (unsigned i = 0; i < count; ++i)
      if (tags[i] == kMark) return true;
    start += count;
    if (count == 0 || start >= total) return false;
  }
}

// The positioning table declares "mark" under "hebr" or "DFLT", in the
// default language system or any other. No table, no such feature.
bool positions_marks(FT_Face ft_face) {
  std::unique_ptr<hb_face_t, HbFaceDeleter> face(hb_ft_face_create_referenced(ft_face));
  if (!hb_ot_layout_has_positioning(face.get())) return false;
  for (hb_tag_t script_tag : {HB_TAG('h', 'e', 'b', 'r'), HB_TAG('D', 'F', 'L', 'T')}) {
    unsigned script = 0;
    if (!hb_ot_layout_table_find_script(face.get(), HB_OT_TAG_GPOS, script_tag, &script)) continue;
    if (has_mark_feature(face.get(), script, HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX)) return true;
    const unsigned languages =
        hb_ot_layout_script_get_language_tags(face.get(), HB_OT_TAG_GPOS, script, 0, nullptr, nullptr);
    for (unsigned language = 0; language < languages; ++language)
      if (has_mark_feature(face.get(), script, language)) return true;
  }
  return false;
}

}  // namespace

std::vector<InstalledFace> choose_families(const std::vector<InstalledFace>& faces) {
  std::map<std::string, InstalledFace> chosen;
  for (const InstalledFace& face : faces) {
    if (face.family.empty() || face.family.front() == '.') continue;
    auto [at, added] = chosen.try_emplace(face.family, face);
    if (!added && !at->second.regular && face.regular) at->second = face;
  }
  std::vector<InstalledFace> listed;
  listed.reserve(chosen.size());
  for (auto& [family, face] : chosen) listed.push_back(std::move(face));
  return listed;
}

std::optional<FontInfo> classify_face(const InstalledFace& chosen) {
  // A library of its own for each face: FreeType's objects are not shared
  // between threads, and opening one costs little beside reading the face.
  FT_Library made = nullptr;
  if (FT_Init_FreeType(&made) != 0 || !made) return std::nullopt;
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> ft(made);
  FT_Face opened = nullptr;
  if (FT_New_Face(ft.get(), chosen.file.c_str(), chosen.index, &opened) != 0 || !opened) return std::nullopt;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face(opened);
  // Coverage is read from the face's own Unicode map; a face without one
  // covers nothing.
  const bool unicode = FT_Select_Charmap(opened, FT_ENCODING_UNICODE) == 0;
  FontInfo info;
  info.family = chosen.family;
  if (unicode) {
    info.hebrew = covers(opened, {0x05D0, 0x05EA});
    const bool points = info.hebrew && covers_all(opened, {{0x05B0, 0x05BC}, {0x05C1, 0x05C2}, {0x05C7, 0x05C7}});
    info.latin = covers_all(opened, {{0x41, 0x5A}, {0x61, 0x7A}});
    info.arabic = covers_all(opened, {{0x0627, 0x063A}, {0x0641, 0x064A}});
    info.vowels = points && positions_marks(opened);
  }
  info.mono = FT_IS_FIXED_WIDTH(opened);
  return info;
}

std::vector<FontInfo> classify_families(const std::vector<InstalledFace>& faces) {
  std::vector<FontInfo> fonts;
  for (const InstalledFace& face : choose_families(faces))
    if (auto info = classify_face(face)) fonts.push_back(std::move(*info));
  return fonts;
}

std::vector<FontInfo> installed_fonts() {
  // Built by the first caller; a thread-safe static makes later callers
  // wait for it and then share it read-only.
  static const std::vector<FontInfo> built = classify_families(scan_installed_faces());
  return built;
}

}  // namespace tessarel
