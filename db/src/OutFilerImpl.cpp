/*
 * Writes values as text tokens, each followed by a blank, in the form InFilerImpl reads. Whole
 * numbers, characters and strings use the stream's own formatting, while putReal() looks for the
 * fewest digits that restore a floating value. Tokens carry no names or types, so the reader must
 * ask for the same types in the same order.
 */
#include "OutFilerImpl.h"

#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <system_error>

namespace xjdb {

OutFilerImpl::OutFilerImpl(std::ostream& stream) : _stream(stream)
{
    // Another locale might write 1000000 as 1,000,000, which the reader would not take as one
    // number.
    _stream.imbue(std::locale::classic());
    _stream.precision(kPrecision);
}

template <typename T>
OutFiler& OutFilerImpl::put(const T& value)
{
    _stream << value << kSeparator;
    return *this;
}

template <typename T>
OutFiler& OutFilerImpl::putReal(T value)
{
    // A NaN never equals itself, so the search below could not match it; infinities leave here
    // too.
    if (!std::isfinite(value))
        return put(value);
    // The fewest digits from kPrecision on that read back as this very
    // value, in the stream's general notation (to_chars's general format is
    // printf's %g, as the stream's is, and neither depends on a locale); a
    // float's twelve always do.
    char text[64];
    std::to_chars_result written{text, std::errc()};
    // 17 for an IEEE double. A float's own 9 is below kPrecision, so it gets a single pass at 12.
    // Even the 36 digits of a 128-bit long double fit in text with sign, point and exponent.
    const int most = std::max(kPrecision, std::numeric_limits<T>::max_digits10);
    // The double 0.1 + 0.2 prints as 0.3 at 12 digits, which reads back as a different value; the
    // pass with 17 gives 0.30000000000000004 and stops.
    for (int digits = kPrecision; digits <= most; ++digits) {
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
        T back{};
        const std::from_chars_result read = std::from_chars(text, written.ptr, back);
        if (written.ec == std::errc() && read.ec == std::errc() && back == value)
            break;
    }
    if (written.ec != std::errc())
        return put(value);
    // to_chars adds no terminating zero, so the length comes from written.ptr.
    _stream.write(text, written.ptr - text);
    _stream << kSeparator;
    return *this;
}

OutFiler& OutFilerImpl::operator<<(const xjge::Vector3& value)
{
    return *this << value.x() << value.y() << value.z();
}

OutFiler& OutFilerImpl::operator<<(const xjge::Vector2& value)
{
    return *this << value.x() << value.y();
}

OutFiler& OutFilerImpl::operator<<(const TopoNames& value)
{
    const std::vector<uint32_t>& words = value.words();
    _stream << words.size() << kSeparator;
    for (uint32_t word : words)
        _stream << word << kSeparator;
    return *this;
}

OutFiler& OutFilerImpl::operator<<(const ElementId& value)
{
    return put(value.value());
}

OutFiler& OutFilerImpl::operator<<(const char* value)
{
    // A null pointer gives just the blank, and so does an empty text, unlike an empty std::string.
    if (value)
        _stream << value;
    _stream << kSeparator;
    return *this;
}

OutFiler& OutFilerImpl::operator<<(const std::string& value)
{
    // Without a visible token the reader would take the next field as this string.
    if (value.empty())
        return put("\"\"");
    return put(value);
}

OutFiler& OutFilerImpl::operator<<(bool value)
{
    // An int prints as 1 or 0 even if the stream has boolalpha set.
    return put(value ? 1 : 0);
}

OutFiler& OutFilerImpl::operator<<(long double value) { return putReal(value); }
OutFiler& OutFilerImpl::operator<<(double value) { return putReal(value); }
OutFiler& OutFilerImpl::operator<<(float value) { return putReal(value); }
OutFiler& OutFilerImpl::operator<<(long long value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(long value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(int value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(short value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(char value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(unsigned long long value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(unsigned long value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(unsigned int value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(unsigned short value) { return put(value); }
OutFiler& OutFilerImpl::operator<<(unsigned char value) { return put(static_cast<char>(value)); }

Version OutFilerImpl::getVersion() const
{
    return Version{0, 9, 0};
}

}  // namespace xjdb
