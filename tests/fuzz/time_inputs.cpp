// Times a harness on inputs, for the fuzz script: each input's cost per
// byte, the seeds' cost per byte, and with --grow each input repeated until
// it is that many bytes long, to show a cost that grows faster than the
// input. Prints one line per input: nanoseconds of processor time per
// byte, size, file.
//
//   fuzz_NAME_timing [--grow BYTES] [--repeat N] FILE...

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// A harness whose reader keeps results between inputs (a cache) defines
// this to drop them, so each timed run does the whole work again.
extern "C" __attribute__((weak)) void tessarel_fuzz_forget();

namespace {

double processor_ns() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::size_t grow = 0;
  int repeat = 3;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--grow") == 0 && i + 1 < argc) grow = std::strtoull(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
    else files.emplace_back(argv[i]);
  }
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (input.empty()) continue;
    if (grow > input.size()) {
      std::string grown;
      grown.reserve(grow + input.size());
      while (grown.size() < grow) grown += input;
      input = std::move(grown);
    }
    // The processor time this process spent, not the time on the clock: on
    // a shared machine a harness run below normal priority waits for the
    // processor, and how long depends on what else runs at that moment, not
    // on the input. The fastest of a few runs, as the rest only add noise.
    double best = 0;
    for (int r = 0; r < std::max(repeat, 1); ++r) {
      if (tessarel_fuzz_forget) tessarel_fuzz_forget();
      const double start = processor_ns();
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      const double ns = processor_ns() - start;
      if (r == 0 || ns < best) best = ns;
    }
    std::printf("%.3f %zu %s\n", best / static_cast<double>(input.size()), input.size(), file.c_str());
  }
  return 0;
}
