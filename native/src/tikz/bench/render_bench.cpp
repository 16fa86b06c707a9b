// How long one picture takes through the installed XeLaTeX and dvisvgm,
// inside the sandbox as the editor runs them, and beside that through a
// stand-in that only passes the run through (the cost of the sandbox is the
// difference).

#include <benchmark/benchmark.h>

#include "process/tests/scratch_folder.h"
#include "process/tests/stand_in_sandbox.h"
#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

void render(benchmark::State& state, std::string_view code, bool confined) {
  // The search, the scratch folder and the options are made once, ahead of the loop, so the
  // measured time holds only the renders.
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  testing::ScratchFolder scratch;
  RenderOptions options;
  // With `confined` true the options keep their default confinement; only the comparison run
  // replaces it.
  if (!confined) options.confinement = testing::pass_through_sandbox(scratch);
  for (auto _ : state) {
    Result<RenderedPicture> picture = render_tikz_svg(code, std::nullopt, search, options);
    if (!picture) {
      state.SkipWithError(picture.error().c_str());
      // SkipWithError marks the benchmark as failed but does not leave the loop, so the break is
      // needed.
      break;
    }
    // Keeps the compiler from treating the picture as unused.
    benchmark::DoNotOptimize(picture.value().svg.data());
  }
}

constexpr const char* kPlain = "\\begin{tikzpicture}\\draw[->] (0,0) -- (2,1) node[right]{$x^2$};\\end{tikzpicture}";
// The letters are given as UTF-8 bytes. A hex escape goes on for as long as hex digits follow, so
// text placed right after one must not begin with a digit or a letter from a to f.
constexpr const char* kHebrew =
    "\\begin{tikzpicture}\\node[draw]{\\texthebrew{\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D}};\\end{tikzpicture}";
constexpr const char* kTikzCd = "\\begin{tikzcd}A \\arrow[r, \"f\"] & B\\end{tikzcd}";

// Each picture has two benchmarks with the same code, differing only in the last argument; a new
// picture needs both to be comparable.
void BM_RenderPlainPicture(benchmark::State& state) { render(state, kPlain, true); }
void BM_RenderPlainPictureWithoutSandbox(benchmark::State& state) { render(state, kPlain, false); }
void BM_RenderHebrewPicture(benchmark::State& state) { render(state, kHebrew, true); }
void BM_RenderHebrewPictureWithoutSandbox(benchmark::State& state) { render(state, kHebrew, false); }
void BM_RenderTikzCd(benchmark::State& state) { render(state, kTikzCd, true); }
void BM_RenderTikzCdWithoutSandbox(benchmark::State& state) { render(state, kTikzCd, false); }

// The fixed count makes each benchmark render its picture ten times, instead of letting the
// library choose a number from the time taken.
BENCHMARK(BM_RenderPlainPicture)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderPlainPictureWithoutSandbox)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderHebrewPicture)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderHebrewPictureWithoutSandbox)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderTikzCd)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderTikzCdWithoutSandbox)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tessarel
