/*
 * Holds the fixed table of optional tools and answers lookups in it by id. The package arrays come
 * first because the rows only view them. capability_row does the one search; capability_packages
 * builds on it, and package_command on that, so an unknown id ends as an empty list and then as no
 * command. All data is constant and is never changed after start, so the functions share no
 * mutable state.
 */
#include "setup/capability_table.h"

namespace tessarel {
namespace {

// These arrays sit at namespace scope because a row's span does not own its packages; they must
// last as long as the rows do.
constexpr std::string_view kBrowser[] = {"chromium"};
// What the editor's TeX work needs: XeLaTeX with the packages its pictures
// and exports load, dvisvgm with Ghostscript, Hebrew and Arabic support and
// the fonts its preambles name.
constexpr std::string_view kTex[] = {"texlive-xetex",       "texlive-latex-extra", "texlive-pictures",
                                     "texlive-science",     "texlive-fonts-recommended",
                                     "texlive-plain-generic", "dvisvgm",           "ghostscript",
                                     "texlive-lang-arabic", "texlive-lang-other",  "culmus",
                                     "fonts-hosny-amiri",   "fonts-noto-core",     "fonts-lmodern"};
constexpr std::string_view kSympy[] = {"python3-sympy"};
constexpr std::string_view kHebrew[] = {"hunspell", "hunspell-he"};
constexpr std::string_view kChktex[] = {"chktex"};
// The probe is content with one language server, but an install brings both of these packages.
constexpr std::string_view kCodeServers[] = {"clangd", "python3-pylsp"};

// Rows are filled by position: id, name, gives, packages, page. The ids must match those
// CapabilityProbes::present compares with, or a tool is reported as absent even when it is there.
// An empty {} for packages is what makes package_command return nothing for that row.
constexpr CapabilityRow kRows[] = {
    {"pdf", "Export to PDF",
     "A browser prints the page exactly as the editor draws it. Without one, PDF export is the only export that "
     "cannot run — .tex and .tsrl are unaffected.",
     kBrowser, "https://www.chromium.org/getting-involved/download-chromium/"},
    {"latex", "Drawings, and compiling LaTeX",
     "XeLaTeX turns a TikZ drawing into a picture and compiles an exported .tex. Without it a drawing shows its "
     "code and waits; nothing already drawn is lost.",
     kTex, "https://tug.org/texlive/"},
    {"maths", "Exact answers",
     "SymPy answers the integrals and limits the built-in rules decline, before the assistant is asked — locally, "
     "and it says so when it cannot.",
     kSympy, "https://www.sympy.org/"},
    {"hebrew", "Hebrew spelling",
     "hunspell and its Hebrew dictionary, a separate program under a license of its own. Without it Hebrew still "
     "gets the checks that need no dictionary — final letters, acronym and abbreviation marks, spacing — and "
     "English is unaffected.",
     kHebrew, "https://tessarel.app/help#the-hebrew-dictionary"},
    {"chktex", "Checking the LaTeX",
     "chktex reads the LaTeX this document exports and reports what a TeX user would notice — a quote typed the "
     "wrong way round, a space before a footnote mark, three dots where an ellipsis belongs. Without it everything "
     "else is unaffected; nothing here depends on it.",
     kChktex, "https://www.nongnu.org/chktex/"},
    {"assistant", "The assistant",
     "Ollama, a free program that runs language models on this computer — for completions, drawings from a "
     "description and the second proofreading pass. What you write never leaves the machine. Rather use a service "
     "of your own? Settings › Assistant takes a key.",
     {}, "https://ollama.com/download"},
    {"codeserver", "Completion inside a code box",
     "A language server, so a code box completes what is actually in scope rather than the words it can see. "
     "Without one the box still completes the language's own keywords and the names already written in this "
     "document.",
     kCodeServers, "https://microsoft.github.io/language-server-protocol/implementors/servers/"},
};

}  // namespace

std::span<const CapabilityRow> capability_rows() { return kRows; }

// The pointer leads into the static table, so it stays valid for the whole run and is not the
// caller's to free.
const CapabilityRow* capability_row(std::string_view id) {
  for (const CapabilityRow& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

std::span<const std::string_view> capability_packages(std::string_view id) {
  const CapabilityRow* row = capability_row(id);
  return row ? row->packages : std::span<const std::string_view>{};
}

// For "hebrew" this gives "pkexec apt-get install -y hunspell hunspell-he".
std::optional<std::string> package_command(std::string_view id) {
  std::span<const std::string_view> packages = capability_packages(id);
  if (packages.empty()) return std::nullopt;
  // AptThroughPkexec builds its own arguments and does not read this text, so a changed option has
  // to be changed in both places.
  std::string command = "pkexec apt-get install -y";
  // The inner parentheses make the space go in before the name; += groups from the right without
  // them.
  for (std::string_view package : packages) (command += ' ') += package;
  return command;
}

}  // namespace tessarel
