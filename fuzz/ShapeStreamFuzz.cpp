// Feeds arbitrary bytes to the kernel's shape readers. The first byte picks
// the reader: "S" the STEP reader, "B" the BREP reader, each on a stream of
// the remaining bytes; anything else hands the whole input, as a stored
// shape token, to base64ToShape. None may crash, hang or throw anything but
// the refusal of a token that is not Base64; a read that succeeds gives
// both compounds, and a stored shape read back writes and reads again.

#include "FuzzSupport.h"

#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void check(const xj3d::ShapeFileResult& result)
{
    if (result.ok && (result.solids.IsNull() || result.others.IsNull()))
        fuzz::fail("a read that succeeded lacks a compound");
    if (!result.ok && (!result.solids.IsNull() || !result.others.IsNull()))
        fuzz::fail("a failed read gives a shape");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOpenCascade();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!input.empty() && (input[0] == 'S' || input[0] == 'B')) {
        std::istringstream in(input.substr(1));
        check(input[0] == 'S' ? xj3d::readStepStream(in) : xj3d::readBrepStream(in));
        return 0;
    }
    TopoDS_Shape shape;
    try {
        shape = xj3d::base64ToShape(input);
    } catch (const std::runtime_error&) {
        return 0;  // not a Base64 token
    }
    if (shape.IsNull())
        return 0;
    const std::string token = xj3d::shapeToBase64(shape);
    if (token.empty() || xj3d::base64ToShape(token).IsNull())
        fuzz::fail("a stored shape read back does not write and read again");
    return 0;
}
