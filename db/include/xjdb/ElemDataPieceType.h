#pragma once

#include <cstdint>

namespace xjdb {

// Kind of a data piece; the same numbers are the change flags of
// DatabaseChangedDetails (63 = everything).
enum class ElemDataPieceType : uint16_t {
    UserDefined = 0,
    Shape = 1,
    Transform = 2,
    Level = 4,
    Apperance = 8,
    ParamChanged = 16,
};

}  // namespace xjdb
