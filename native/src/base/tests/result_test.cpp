#include "base/result.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessarel {
namespace {

TEST(ErrorSentence, FillsTheTablesFieldsAndKeepsUnknownOnes) {
  EXPECT_EQ(error_sentence(ErrorCode::not_utf8, {{"name", "latin.tsrl"}}),
            "latin.tsrl is not saved as UTF-8 text, so it cannot be read.");
  EXPECT_EQ(error_sentence(ErrorCode::invalid_args, {{"key", "path"}, {"command", "read_text_file"}, {"reason", "x"}}),
            "invalid args `path` for command `read_text_file`: x");
  // A field nobody fills stays visible rather than vanishing.
  EXPECT_EQ(error_sentence(ErrorCode::unknown_command), "This version of Tessarel has no command named {name}.");
}

TEST(ErrorJson, CarriesTheCodeTheSentenceAndWhereItLies) {
  Error plain = fail("The folder could not be made.");
  EXPECT_EQ(nlohmann::json::parse(error_json(plain)),
            nlohmann::json({{"code", "failed"}, {"message", "The folder could not be made."}}));

  Error at = fail(ErrorCode::not_utf8, {{"name", "a.tex"}}, ErrorSpan{7, 2});
  EXPECT_EQ(nlohmann::json::parse(error_json(at)),
            nlohmann::json({{"code", "not_utf8"},
                            {"message", "a.tex is not saved as UTF-8 text, so it cannot be read."},
                            {"offset", 7},
                            {"length", 2}}));
  // A missing program is named in a field of its own.
  EXPECT_EQ(nlohmann::json::parse(error_json(fail_missing("xelatex", "XeLaTeX is not installed."))),
            nlohmann::json({{"code", "program_missing"}, {"message", "XeLaTeX is not installed."}, {"program", "xelatex"}}));
  // A sentence holding bytes that are not UTF-8 (a file name) still travels.
  auto odd = nlohmann::json::parse(error_json(fail("caf\xE9 is gone.")));
  EXPECT_EQ(odd["message"], "caf\xEF\xBF\xBD is gone.");
}

}  // namespace
}  // namespace tessarel
