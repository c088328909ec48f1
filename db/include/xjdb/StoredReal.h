#pragma once

namespace xjdb {

// The largest magnitude of a real number a document holds. Model coordinates
// and lengths stay far below it; beyond it a double's spacing is coarser than
// the kernel's tolerance, so the reader refuses such a number as damage, and
// the setters refuse it so that every saved model opens again.
inline constexpr double kLargestStoredReal = 1e9;

// Whether a document can hold the number: false for NaN, the infinities and
// magnitudes beyond kLargestStoredReal.
constexpr bool isStorableReal(long double value)
{
    return value >= -kLargestStoredReal && value <= kLargestStoredReal;
}

}  // namespace xjdb
