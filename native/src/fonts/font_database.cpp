#include "font_database.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string_view>

namespace tessarel {

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

std::string text_at(FcPattern* pattern, const char* object, int n) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// fontconfig writes the language of a family name as it read it from the
// name table; Windows' English (United States) records come out as "en"
// or "en-us".
bool english_us(std::string_view lang) { return lang == "en-us" || lang == "en"; }

std::string family_of(FcPattern* pattern) {
  std::string first = text_at(pattern, FC_FAMILY, 0);
  for (int n = 0;; ++n) {
    std::string name = text_at(pattern, FC_FAMILY, n);
    if (name.empty()) break;
    if (english_us(text_at(pattern, FC_FAMILYLANG, n))) return name;
  }
  return first;
}

bool is_regular(FcPattern* pattern) {
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) != FcResultMatch) {
    double exact = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &exact) == FcResultMatch) weight = static_cast<int>(exact);
  }
  // fontconfig keeps weights on its own scale; 400 on the OpenType scale is
  // its "regular" (80).
  return slant == FC_SLANT_ROMAN && FcWeightToOpenType(weight) == 400;
}

std::string folded(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Whether the face fontconfig picks for `name` is of that family or of one
// the configuration binds to it strongly (its own rules' "same" and
// "strong" bindings; a weak binding only names a fallback).
bool drawable(FcConfig* config, const std::string& name) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str())))
    return true;
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  std::set<std::string> equals{folded(name)};
  for (int n = 0;; ++n) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternGetWithBinding(pattern.get(), FC_FAMILY, n, &value, &binding) != FcResultMatch) break;
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      equals.insert(folded(reinterpret_cast<const char*>(value.u.s)));
  }
  FcResult result;
  std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return false;
  for (int n = 0;; ++n) {
    std::string family = text_at(match.get(), FC_FAMILY, n);
    if (family.empty()) return false;
    if (equals.count(folded(family))) return true;
  }
}

}  // namespace

std::vector<std::string> drawable_families(const std::vector<std::string>& names) {
  // A configuration of our own, loaded from the same files as the web
  // view's (in about 10 ms): the library's shared one stays the web view's,
  // and once loaded it is never freed.
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return names;
  std::vector<std::string> kept;
  for (const std::string& name : names)
    if (drawable(config.get(), name)) kept.push_back(name);
  return kept;
}

std::vector<InstalledFace> scan_installed_faces() {
  // A database of our own: the library's shared current configuration is
  // left to whoever else uses it in this process (the webview).
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return {};
  std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SLANT, FC_WEIGHT, FC_FILE, FC_INDEX, nullptr));
  if (!all || !objects) return {};
  std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), all.get(), objects.get()));
  std::vector<InstalledFace> faces;
  if (!set) return faces;
  faces.reserve(static_cast<std::size_t>(set->nfont));
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* pattern = set->fonts[i];
    InstalledFace face;
    face.file = text_at(pattern, FC_FILE, 0);
    if (face.file.empty()) continue;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    face.family = family_of(pattern);
    face.regular = is_regular(pattern);
    faces.push_back(std::move(face));
  }
  std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
    return a.file != b.file ? a.file < b.file : a.index < b.index;
  });
  return faces;
}

}  // namespace tessarel
