#include "PolynomialRoots.h"

#include <algorithm>
#include <cmath>

namespace xjge::detail {

namespace {

constexpr int kMaxDegree = 4;

double evaluate(const double* c, int n, double x)
{
    double v = c[n];
    for (int i = n - 1; i >= 0; --i)
        v = v * x + c[i];
    return v;
}

int sign(double v) { return (v > 0.0) - (v < 0.0); }

// Root of a polynomial that is monotonic on [a, b] and changes sign there.
double bisect(const double* c, int n, double a, double b)
{
    const int signA = sign(evaluate(c, n, a));
    // Halving stops when the midpoint no longer lies strictly inside, which
    // takes at most some 2100 steps for the full double range.
    for (int i = 0; i < 2200; ++i) {
        const double m = 0.5 * (a + b);
        if (!(m > a && m < b))
            break;
        const int s = sign(evaluate(c, n, m));
        if (s == 0)
            return m;
        if (s == signA)
            a = m;
        else
            b = m;
    }
    return 0.5 * (a + b);
}

} // namespace

double rootBound(const double* c, int n)
{
    double m = 0.0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(c[i] / c[n]));
    return 1.0 + m;
}

int polynomialRoots(const double* c, int n, double lo, double hi,
                    const std::function<bool(double)>& touches, double* roots)
{
    if (n <= 0 || n > kMaxDegree || !(c[n] != 0.0) || !(lo < hi))
        return 0;
    if (n == 1) {
        const double x = -c[0] / c[1];
        if (!(x >= lo && x <= hi))
            return 0;
        roots[0] = x;
        return 1;
    }

    double derivative[kMaxDegree];
    for (int i = 0; i < n; ++i)
        derivative[i] = (i + 1) * c[i + 1];
    double turning[kMaxDegree];
    const int turningCount = polynomialRoots(derivative, n - 1, lo, hi, nullptr, turning);

    // Break points: lo, the turning points, hi. A turning point whose value
    // counts as zero has sign 0, so no interval next to it has a sign change.
    double x[kMaxDegree + 2];
    int s[kMaxDegree + 2];
    int count = 0;
    x[count++] = lo;
    for (int i = 0; i < turningCount; ++i)
        x[count++] = turning[i];
    x[count++] = hi;
    for (int i = 0; i < count; ++i) {
        const bool isTurning = i > 0 && i < count - 1;
        s[i] = sign(evaluate(c, n, x[i]));
        if (isTurning && touches && touches(x[i]))
            s[i] = 0;
    }

    int found = 0;
    // A polynomial of degree n has at most n roots; the cap only guards the
    // output against an interval end that happens to be an exact root.
    for (int i = 0; i < count && found < n; ++i) {
        if (s[i] == 0)
            roots[found++] = x[i];
        if (i + 1 < count && s[i] * s[i + 1] < 0 && found < n)
            roots[found++] = bisect(c, n, x[i], x[i + 1]);
    }
    return found;
}

} // namespace xjge::detail
