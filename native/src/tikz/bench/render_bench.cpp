// How long one picture takes through the installed XeLaTeX and dvisvgm.

#include <benchmark/benchmark.h>

#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

void render(benchmark::State& state, std::string_view code) {
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  for (auto _ : state) {
    Result<RenderedPicture> picture = render_tikz_svg(code, std::nullopt, search);
    if (!picture) {
      state.SkipWithError(picture.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(picture.value().svg.data());
  }
}

void BM_RenderPlainPicture(benchmark::State& state) {
  render(state, "\\begin{tikzpicture}\\draw[->] (0,0) -- (2,1) node[right]{$x^2$};\\end{tikzpicture}");
}
void BM_RenderHebrewPicture(benchmark::State& state) {
  render(state, "\\begin{tikzpicture}\\node[draw]{\\texthebrew{\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D}};"
                "\\end{tikzpicture}");
}
void BM_RenderTikzCd(benchmark::State& state) {
  render(state, "\\begin{tikzcd}A \\arrow[r, \"f\"] & B\\end{tikzcd}");
}

BENCHMARK(BM_RenderPlainPicture)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderHebrewPicture)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderTikzCd)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tessarel
