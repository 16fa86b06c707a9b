#include "corvel/core/rulelang/compile_members.h"

namespace corvel {

Result<std::vector<ExprBox>, RuleLangError> rulelang_compile_members(std::span<const RuleLangNode> members,
                                                                     const RuleLangNodeCompiler& compile) {
  std::vector<ExprBox> compiled;
  compiled.reserve(members.size());
  for (const RuleLangNode& m : members) {
    auto expr = compile(m);
    // Returning drops `compiled`, which releases what was built so far.
    if (!expr) return expr.failure();
    compiled.push_back(std::move(expr.value()));
  }
  return compiled;
}

}  // namespace corvel
