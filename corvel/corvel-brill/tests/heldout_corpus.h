#pragma once
// Reads the held-out sentences that the tagger and chunker were not trained
// on: "word<TAB>gold tag<TAB>noun-phrase label" lines, a blank line after
// each sentence.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvel/brill/upos.h"

namespace corvel::testing {

struct HeldOutSentence {
  std::vector<std::string> words;
  std::vector<UPOS> gold;
  std::vector<bool> np;
};

inline std::vector<HeldOutSentence> read_heldout(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<HeldOutSentence> out(1);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!out.back().words.empty()) out.emplace_back();
      continue;
    }
    auto t1 = line.find('\t'), t2 = line.rfind('\t');
    out.back().words.push_back(line.substr(0, t1));
    out.back().gold.push_back(upos_from_name(line.substr(t1 + 1, t2 - t1 - 1)).value());
    out.back().np.push_back(line.substr(t2 + 1) == "1");
  }
  if (out.back().words.empty()) out.pop_back();
  return out;
}

}  // namespace corvel::testing
