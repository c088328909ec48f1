#pragma once

// Codes the kernel writes as rebuild or analysis errors of its elements; the
// program reads them back to explain a failed rebuild or a refused sketch.
// The numbers are fixed by the program's message table and by documents that
// store them.
namespace xj3d {

constexpr unsigned int kErrorNothingToAdd = 101;      // a pattern without a copy to make
constexpr unsigned int kErrorInvalidData = 1001;      // values no setter would have accepted
constexpr unsigned int kErrorShapeFailed = 1100;      // Open CASCADE could not build or failed
constexpr unsigned int kErrorNullShape = 1101;
constexpr unsigned int kErrorInvalidPath = 1161;      // not one open or closed chain of curves
constexpr unsigned int kErrorInvalidProfile = 1201;
constexpr unsigned int kErrorNoAxis = 1301;            // a revolution whose axis line was erased
constexpr unsigned int kErrorInvalidAxis = 1304;       // not a centre line of the sketch, or of no length
constexpr unsigned int kErrorHelixNeedsCircle = 1702;  // a helix is made about one circle

}  // namespace xj3d
