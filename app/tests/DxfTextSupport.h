#pragma once

// DXF text written in the tests, group by group.

#include <cstdio>
#include <string>

namespace dxftext {

// One DXF group: the code right-aligned as dxflib writes it, then the value.
inline std::string group(int code, const std::string& value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%3d", code);
    return std::string(text) + "\n" + value + "\n";
}

inline std::string group(int code, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return group(code, std::string(text));
}

// The text with CR LF line ends, as Windows writers leave it.
inline std::string withCrLf(const std::string& text)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace dxftext
