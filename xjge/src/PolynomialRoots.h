#pragma once

#include <functional>

namespace xjge::detail {

// Real roots in [lo, hi], ascending, of c[0] + c[1] x + ... + c[n] x^n with
// c[n] != 0 and n <= 4. Roots are isolated between the turning points (the
// roots of the derivative, found the same way), where the polynomial is
// monotonic, and then bisected, so no sign change is missed. A turning point
// where `touches` says the value is zero is one (double) root, and the
// neighbouring intervals then yield none: a near-tangency gives one root, not
// a cluster. Without `touches`, only an exact zero counts.
int polynomialRoots(const double* c, int n, double lo, double hi,
                    const std::function<bool(double)>& touches, double* roots);

// A bound on the magnitude of every root (Cauchy).
double rootBound(const double* c, int n);

} // namespace xjge::detail
