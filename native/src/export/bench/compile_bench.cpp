// How long one PDF through LaTeX (two XeLaTeX runs) takes, inside the
// sandbox as the editor runs it, and beside that through a stand-in that
// only passes the runs through (the cost of the sandbox is the difference).

#include <benchmark/benchmark.h>

#include "export/compile_tex_pdf.h"
#include "process/tests/scratch_folder.h"
#include "process/tests/stand_in_sandbox.h"

namespace tessarel {
namespace {

constexpr const char* kArticle =
    "\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n\\section{One}\\label{s}\n"
    "See section~\\ref{s}: $\\int_0^1 x^2\\,dx = \\tfrac13$.\n\\end{document}\n";

void compile(benchmark::State& state, bool confined) {
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  testing::ScratchFolder scratch;
  CompileOptions options;
  if (!confined) options.confinement = testing::pass_through_sandbox(scratch);
  const CompileTexPdfArgs args{
      {{"document.tex", std::string(kArticle), std::nullopt}}, "document.tex", (scratch.path() / "out.pdf").string()};
  for (auto _ : state) {
    Status done = compile_tex_pdf(args, search, options);
    if (!done) {
      state.SkipWithError(done.error().c_str());
      break;
    }
  }
}

void BM_CompileArticle(benchmark::State& state) { compile(state, true); }
void BM_CompileArticleWithoutSandbox(benchmark::State& state) { compile(state, false); }

BENCHMARK(BM_CompileArticle)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CompileArticleWithoutSandbox)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tessarel
