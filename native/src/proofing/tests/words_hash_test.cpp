// The word-list fingerprint against CPython's own SipHash-1-3 (its `hash`
// of bytes with PYTHONHASHSEED=0, which zeroes both keys):
//   PYTHONHASHSEED=0 python3 -c 'print(hash(b"abc") % 2**64)'

#include "proofing/words_hash.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(WordsHash, SipHashMatchesAnOutsideImplementation) {
  struct Case {
    const char* bytes;
    std::uint64_t expected;
  };
  for (const Case& c : {Case{"abc", 13851880170939887858ull}, Case{"01234567", 15725952933250624710ull},
                        Case{"0123456789abcde", 2807106383851130827ull},
                        Case{"0123456789abcdef", 2108444454683020324ull}}) {
    EXPECT_EQ(siphash13(c.bytes), c.expected) << c.bytes;
  }
}

TEST(WordsHash, CountsThenEachWordClosedByAByte) {
  // struct.pack('<Q', len(words)) + b''.join(w.encode() + b'\xff' for w in words)
  struct Case {
    std::vector<std::string> words;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {{}, 13646096770106105413ull},
      {{"a", "b"}, 1368289100260679826ull},
      {{"b", "a"}, 13876113097893528797ull},
      {{"", "a"}, 2228624601569163906ull},
      {{"Tessarel", " eigen "}, 16086881174185877473ull},
      {{"שלום", "don’t"}, 6486464776347268670ull},
  };
  for (const Case& c : cases) EXPECT_EQ(words_hash(c.words), c.expected) << ::testing::PrintToString(c.words);
}

}  // namespace
}  // namespace tessarel
