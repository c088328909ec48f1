/*
 * Turns shapes and wide strings into Base64 text and back. A shape is first written as Open
 * CASCADE BRep text and a wide string as UTF-8, so both share one byte-level encoder and decoder.
 * The encoder writes the standard alphabet with '=' padding, while the decoder takes a wider set
 * of spellings. Malformed characters are reported by exceptions, but a failed shape write by an
 * empty string.
 */
#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>

#include <utf8.h>

#include <ios>
#include <sstream>
#include <stdexcept>

namespace xj3d {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isPad(char c)
{
    return c == '=' || c == '.';
}

}  // namespace

bool writeShapeText(const TopoDS_Shape& shape, std::ostream& out)
{
    // The two false flags leave triangulation and normals out of the text, so only the exact
    // geometry and topology are kept.
    BRepTools::Write(shape, out, Standard_False, Standard_False, TopTools_FormatVersion_VERSION_3);
    return static_cast<bool>(out);
}

std::string shapeToBase64(const TopoDS_Shape& shape)
{
    std::ostringstream stream;
    if (!writeShapeText(shape, stream))
        return std::string();
    return base64Encode(stream.str());
}

// Bad Base64 throws from the decoder before any BRep text is read.
TopoDS_Shape base64ToShape(const std::string& token)
{
    std::istringstream stream(base64Decode(token));
    return readBrepShape(stream);
}

std::string wstringToBase64(const std::wstring& text)
{
    return base64Encode(wstringToUtf8(text));
}

std::wstring base64ToWstring(const std::string& token)
{
    return utf8ToWstring(base64Decode(token));
}

// wchar_t holds whole code points here, so the UTF-16 rules apply to the
// values: a surrogate on its own is refused as invalid UTF-16.
std::string wstringToUtf8(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    auto out = std::back_inserter(result);
    for (wchar_t c : text) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp >= 0xD800u && cp <= 0xDFFFu)
            throw utf8::invalid_utf16(static_cast<uint16_t>(cp));
        out = utf8::append(cp, out);  // throws invalid_code_point above U+10FFFF
    }
    return result;
}

// The checked utf8to32 throws on malformed UTF-8, so no partly converted string is returned.
std::wstring utf8ToWstring(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

std::string base64Encode(const std::string& bytes)
{
    std::string out;
    // Exact output size, rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Without the unsigned cast, a byte above 0x7F could be negative where char is signed, and
        // would index outside the alphabet.
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    // One byte left: 'M' (77) gives 77 >> 2 = 19 'T' and (77 & 3) << 4 = 16 'Q', so "TQ==".
    if (n - i == 1) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[(b0 & 3) << 4];
        out += "==";
    } else if (n - i == 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[(b1 & 15) << 2];
        out += '=';
    }
    return out;
}

// Takes both the standard and the URL-safe characters for 62 and 63. Padding has no value here, so
// it throws when it stands first or second in a group.
unsigned char base64CharValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    throw std::runtime_error("Input is not valid base64-encoded data.");
}

std::string base64Decode(const std::string& text)
{
    std::string out;
    const size_t n = text.size();
    if (n == 0)
        return out;
    out.reserve(n / 4 * 3 + 3);
    for (size_t i = 0; i < n; i += 4) {
        // A lone final character has no partner: text[n] is the terminating
        // NUL, which is refused like any other stray character.
        const unsigned char p = base64CharValue(text[i]);
        const unsigned char q = base64CharValue(text[i + 1]);
        out += static_cast<char>((p << 2) + ((q & 0x30) >> 4));
        // Missing padding counts the same as padding: "TQ" and "TQ==" both decode to the single
        // byte 77.
        if (i + 2 < n && !isPad(text[i + 2])) {
            const unsigned char r = base64CharValue(text[i + 2]);
            out += static_cast<char>(((q & 0x0F) << 4) + ((r & 0x3C) >> 2));
            if (i + 3 < n && !isPad(text[i + 3])) {
                const unsigned char s = base64CharValue(text[i + 3]);
                out += static_cast<char>(((r & 0x03) << 6) + s);
            }
        }
    }
    return out;
}

}  // namespace xj3d
