// Rebuild errors of kernel elements: they are not returned, they are written
// into the open leaf, where the program reads them after each change.
#pragma once

#include <xj3d/ErrorCodes.h>
#include <xjdb/ElementImpl.h>

namespace xj3d {

// Sets `code` for the element in the innermost open transaction when that is
// a leaf (inserted, or overwriting an earlier code of the element); without
// an open leaf nothing is recorded.
void recordRebuildError(const xjdb::ElementImpl& element, unsigned int code);

}  // namespace xj3d
