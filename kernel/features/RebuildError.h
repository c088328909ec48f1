// Rebuild errors of kernel elements: they are not returned, they are written
// into the open leaf, where the program reads them after each change.
#pragma once

#include <xjdb/ElementImpl.h>

namespace xj3d {

// Sets `code` for the element in the innermost open transaction when that is
// a leaf (inserted, or overwriting an earlier code of the element); without
// an open leaf nothing is recorded.
void recordRebuildError(const xjdb::ElementImpl& element, unsigned int code);

// Codes of the kernel's rebuilds.
constexpr unsigned int kErrorInvalidData = 1001;      // values no setter would have accepted
constexpr unsigned int kErrorShapeFailed = 1100;      // Open CASCADE could not build or failed
constexpr unsigned int kErrorNullShape = 1101;
constexpr unsigned int kErrorInvalidProfile = 1201;

}  // namespace xj3d
