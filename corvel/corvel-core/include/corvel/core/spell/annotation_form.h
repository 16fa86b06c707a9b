#pragma once
// The records of the annotation text that defines the word list's flags:
// affix flags (rules deriving further word forms) and property flags
// (metadata for the flagged word). Only the form is fixed here; what the
// dictionary does with the records is its own.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/base/result.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

enum class AffixKind : std::uint8_t { Suffix = 0, Prefix = 1 };

struct HumanReadableAffixReplacement {
  std::string remove;
  std::string add;
  std::string condition;
  bool operator==(const HumanReadableAffixReplacement&) const = default;
};

struct MetadataExpansion {
  DictWordMetadata metadata;
  std::optional<DictWordMetadata> if_base;
  bool operator==(const MetadataExpansion&) const = default;
};

struct HumanReadableExpansion {
  AffixKind kind = AffixKind::Suffix;
  bool cross_product = false;
  std::vector<HumanReadableAffixReplacement> replacements;
  std::vector<MetadataExpansion> target;
  DictWordMetadata base_metadata;
};

struct Property {
  bool propagate = false;
  DictWordMetadata metadata;
};

/// The whole annotation text. Keys are single chars; a repeated key keeps
/// the later entry.
struct HumanReadableAttributeList {
  std::map<Char, HumanReadableExpansion> affixes;
  std::map<Char, Property> properties;
};

/// Reads the annotation text: one JSON object and nothing after it but
/// white space. Fails with one message (with line and column).
Result<HumanReadableAttributeList> read_annotation_text(std::string_view text);

}  // namespace corvel
