#include "tikz/picture_source.h"

#include "tikz/has_hebrew.h"

namespace tessarel {

std::string picture_source(std::string_view code, std::string_view preamble) {
  std::string tex = "\\documentclass[border=2pt]{standalone}\n\\usepackage{tikz}\n\\usetikzlibrary{";
  tex += TIKZ_LIBRARIES;
  tex += "}\n";
  if (code.find("tikzcd") != std::string_view::npos) tex += "\\usetikzlibrary{cd}\n";
  if (code.find("\\xymatrix") != std::string_view::npos) tex += "\\usepackage[all]{xy}\n";
  tex += "\\usepackage{amsmath,amssymb}\n";
  if (has_hebrew(code)) tex += HEBREW_PREAMBLE;
  tex += preamble;
  tex += "\n\\begin{document}\n";
  tex += code;
  tex += "\n\\end{document}\n";
  return tex;
}

}  // namespace tessarel
