// corvel_brown_text FOLDER WORDS: prints the Brown corpus text that
// `brown_text` gives for that many words, for the tests that run the
// command-line check over it. Exit status 1 when the folder has no corpus.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brown_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: corvel_brown_text FOLDER WORDS\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long words = std::strtoul(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') {
    std::fputs("corvel_brown_text: WORDS must be a number\n", stderr);
    return 2;
  }
  const std::string text = corvel::testing::brown_text(argv[1], words);
  if (text.empty()) {
    std::fprintf(stderr, "corvel_brown_text: no corpus in %s\n", argv[1]);
    return 1;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
