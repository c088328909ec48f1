#pragma once

#include <xj3d/Export.h>

#include <iosfwd>
#include <string>

class TopoDS_Shape;

namespace xj3d {

// Tokens of the native document for values that hold blanks or arbitrary
// bytes: a shape as Base64 of its BRep text, a wide string as Base64 of its
// UTF-8 form. These throw instead of returning codes; whoever stores or reads
// documents catches.

// Writes the BRep text documents keep of a shape (format version 3, no
// triangles, no normals); false when the stream fails.
XJ3D_API bool writeShapeText(const TopoDS_Shape& shape, std::ostream& out);

// Base64 of the BRep text above; empty when the text stream fails.
XJ3D_API std::string shapeToBase64(const TopoDS_Shape& shape);
// The shape read from a token: null when its text is not whole BREP text or
// Open CASCADE's reader fails on it (see readBrepShape). Throws
// std::runtime_error for a token that is not Base64.
XJ3D_API TopoDS_Shape base64ToShape(const std::string& token);

XJ3D_API std::string wstringToBase64(const std::wstring& text);
XJ3D_API std::wstring base64ToWstring(const std::string& token);

// Throw utfcpp's exceptions (utf8::invalid_utf16 for a lone surrogate,
// utf8::invalid_code_point above U+10FFFF, utf8::invalid_utf8 and
// utf8::not_enough_room for malformed input).
XJ3D_API std::string wstringToUtf8(const std::wstring& text);
XJ3D_API std::wstring utf8ToWstring(const std::string& text);

// Standard alphabet with "=" padding and no line breaks.
XJ3D_API std::string base64Encode(const std::string& bytes);
// Reads the standard and the URL-safe alphabet; "=" and "." pad; trailing
// padding is optional. Throws std::runtime_error("Input is not valid
// base64-encoded data.") on any other character.
XJ3D_API std::string base64Decode(const std::string& text);
XJ3D_API unsigned char base64CharValue(char c);

}  // namespace xj3d
