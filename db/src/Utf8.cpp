/*
 * Converts between UTF-32 wide strings and UTF-8 and tolerates bad input: encoding skips invalid
 * code points, while decoding first substitutes a replacement character for malformed bytes.
 */
#include <xjdb/Utf8.h>

#include <utf8.h>

#include <iterator>

namespace xjdb {

namespace {

// utf8::append throws for surrogates and values past 0x10FFFF, so wstringToUtf8 filters first:
// 0xD800 is dropped, 0xE000 kept.
bool isValidCodePoint(uint32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::string wstringToUtf8(const std::wstring& text)
{
    static_assert(sizeof(wchar_t) == 4, "wide strings are expected to hold UTF-32");
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        const auto cp = static_cast<uint32_t>(ch);
        if (isValidCodePoint(cp))
            utf8::append(cp, std::back_inserter(out));
    }
    return out;
}

std::wstring utf8ToWstring(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::wstring out;
    out.reserve(valid.size());
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string toNativePath(const std::wstring& path)
{
    return wstringToUtf8(path);
}

}  // namespace xjdb
