/*
 * Holds the two tables that `build_checker` draws on: words for the dictionary, read only when no
 * live checker already shares one for the same user words, and rules to switch off, gone through
 * for each new checker. The header must stay included here, because its `extern` declarations give
 * these `const` arrays the external linkage that checker.cpp needs to link.
 */
#include "built_in_words.h"

namespace tessarel {

// Plurals and the -ise spellings beside -ize stand as entries of their own, since
// `make_dictionary` adds just the strings listed and derives no forms from them. The count is part
// of the type and must match the header: a surplus entry does not compile, while a missing one
// leaves an empty view at the end.
const std::array<std::string_view, 169> BUILT_IN_WORDS = {
    "orthonormal", "orthonormality", "orthogonality", "seminorm", "seminorms", "subtessarel", "subtessarels",
    "diffeomorphism", "diffeomorphisms", "homeomorphism", "homeomorphisms", "holomorphic", "meromorphic",
    "biholomorphic", "equicontinuous", "equicontinuity", "summable", "integrable", "measurable",
    "nonmeasurable", "differentiable", "subdifferential", "Lipschitz", "Sobolev", "Lebesgue", "Borel",
    "Hausdorff", "Banach", "Hilbert", "Frechet", "Cauchy", "Riemann", "Riemannian", "Minkowski", "Fourier",
    "Laplacian", "Hermitian", "Noetherian", "Abelian", "Galois", "Poincare", "Chebyshev", "Bessel",
    "Parseval", "Riesz", "Weierstrass", "Bolzano", "Tychonoff", "Zorn", "Gram", "Schmidt", "Hahn", "Radon",
    "Nikodym", "Fatou", "Egorov", "Dirichlet", "Neumann", "Bernoulli", "Legendre", "Hermite", "Laguerre",
    "Jacobian", "Wronskian", "Kronecker", "Sylow", "Dedekind", "eigenvalue", "eigenvalues", "eigenvector",
    "eigenvectors", "eigenspace", "eigenspaces", "eigenbasis", "eigenfunction", "eigenfunctions",
    "endomorphism", "endomorphisms", "automorphism", "automorphisms", "homomorphism", "homomorphisms",
    "isomorphism", "isomorphisms", "isomorphic", "surjective", "surjection", "injective", "injection",
    "bijective", "bijection", "idempotent", "nilpotent", "unipotent", "commutator", "commutators",
    "sesquilinear", "bilinear", "multilinear", "subalgebra", "subalgebras", "subgroup", "subgroups",
    "subspace", "subspaces", "quotient", "quotients", "coset", "cosets", "groupoid", "groupoids", "functor",
    "functors", "functorial", "monoid", "monoids", "semigroup", "semigroups", "iff", "modulo", "asymptotic",
    "asymptotically", "invertible", "noninvertible", "nonempty", "nonnegative", "nonzero", "nontrivial",
    "countable", "uncountable", "cardinality", "codomain", "preimage", "isometry", "isometric", "isometries",
    "convolution", "convolutions", "monotonicity", "unimodal", "supremum", "infimum", "epsilon", "lemma",
    "lemmas", "corollary", "corollaries", "summand", "summands", "integrand", "discretization",
    "discretisation", "parametrize", "parametrise", "parametrization", "parametrisation", "orthogonalization",
    "Tessarel", "the classic editor", "LaTeX", "XeLaTeX", "BibTeX", "TeX", "KaTeX", "MathLive", "ProseMirror",
    "preamble", "typeset", "typesetting",
};

// Applied through `set_rule` once the curated group is built, so a later change to the group's
// settings, such as the profiler's `set_all`, overrides it.
const std::array<std::string_view, 2> DISABLED_RULES = {"ToTwoToo", "OxfordComma"};

}  // namespace tessarel
