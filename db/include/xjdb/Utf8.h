#pragma once

#include <xjdb/Export.h>

#include <string>

namespace xjdb {

// Conversions between UTF-8 and wide strings. wchar_t is 32 bits here, so a
// wide string holds UTF-32 code points. Invalid input is replaced, never
// thrown: bad bytes become U+FFFD, invalid code points are skipped.
XJDB_API std::string wstringToUtf8(const std::wstring& text);
XJDB_API std::wstring utf8ToWstring(const std::string& text);

// Path of the file system for a wide path (UTF-8 on this platform).
XJDB_API std::string toNativePath(const std::wstring& path);

}  // namespace xjdb
