/*
 * Turns the tokens of a text stream back into typed values. Single values go through get(), with
 * getReal() adding a range check for floating types, and vectors are built from the double
 * overload. Failure is kept in the stream's own state, so a caller can read a run of fields and
 * test good() once at the end.
 */
#include "InFilerImpl.h"

#include <xjdb/StoredReal.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <ios>
#include <istream>
#include <locale>

namespace xjdb {

InFilerImpl::InFilerImpl(std::istream& stream) : _stream(stream)
{
    // Another locale could expect a decimal comma or digit grouping; OutFilerImpl writes with the
    // classic locale too.
    _stream.imbue(std::locale::classic());
}

template <typename T>
InFiler& InFilerImpl::get(T& value)
{
    T read{};
    // A failed extraction can leave a number behind, such as 32767 when 99999 is read into a
    // short, so the result is used only on success.
    if (_stream >> read)
        value = read;
    else
        value = T{};
    return *this;
}

InFiler& InFilerImpl::operator>>(xjge::Vector3& value)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    *this >> x >> y >> z;
    value = xjge::Vector3(x, y, z);
    return *this;
}

InFiler& InFilerImpl::operator>>(xjge::Vector2& value)
{
    double x = 0.0;
    double y = 0.0;
    *this >> x >> y;
    value = xjge::Vector2(x, y);
    return *this;
}

InFiler& InFilerImpl::operator>>(const TopoNames& value)
{
    // The count is trusted nowhere: words are read one at a time, so a
    // count larger than the file stops at the first failed read.
    std::vector<uint32_t> words;
    unsigned long long count = 0;
    if (_stream >> count) {
        for (unsigned long long i = 0; i < count; ++i) {
            uint32_t word = 0;
            if (!(_stream >> word))
                break;
            words.push_back(word);
        }
    }
    // Words read before a failure are kept: 3 7 8 and then the end of the stream stores 7 and 8.
    // The swap works on a const value because words() hands out a mutable reference.
    value.words().swap(words);
    return *this;
}

InFiler& InFilerImpl::operator>>(ElementId& value)
{
    // An id is an unsigned decimal; the stream would read "-5" as a huge
    // value, so a minus sign fails the read instead.
    uint32_t idValue = 0;
    // peek() does not skip white space, so it is skipped first to let the sign be seen.
    _stream >> std::ws;
    if (_stream.peek() == '-')
        _stream.setstate(std::ios::failbit);
    get(idValue);
    value = ElementId(idValue, 0);
    return *this;
}

InFiler& InFilerImpl::operator>>(std::string& value)
{
    get(value);
    if (value == "\"\"")
        value.clear();
    return *this;
}

InFiler& InFilerImpl::operator>>(bool& value)
{
    return get(value);
}

template <typename T>
InFiler& InFilerImpl::getReal(T& value)
{
    get(value);
    if (!isStorableReal(value)) {
        value = T{};
        // The token itself was read without error, so the stream has to be failed by hand for
        // good() to report it.
        _stream.setstate(std::ios::failbit);
    }
    return *this;
}

InFiler& InFilerImpl::operator>>(long double& value) { return getReal(value); }
InFiler& InFilerImpl::operator>>(double& value) { return getReal(value); }
InFiler& InFilerImpl::operator>>(float& value) { return getReal(value); }
InFiler& InFilerImpl::operator>>(long long& value) { return get(value); }
InFiler& InFilerImpl::operator>>(long& value) { return get(value); }
InFiler& InFilerImpl::operator>>(int& value) { return get(value); }
InFiler& InFilerImpl::operator>>(short& value) { return get(value); }
InFiler& InFilerImpl::operator>>(char& value) { return get(value); }
InFiler& InFilerImpl::operator>>(unsigned long long& value) { return get(value); }
InFiler& InFilerImpl::operator>>(unsigned long& value) { return get(value); }
InFiler& InFilerImpl::operator>>(unsigned int& value) { return get(value); }
InFiler& InFilerImpl::operator>>(unsigned short& value) { return get(value); }
InFiler& InFilerImpl::operator>>(unsigned char& value) { return get(value); }

Version InFilerImpl::getVersion() const
{
    return _version;
}

}  // namespace xjdb
