/*
 * Lets stream code read and seek through a std::string in place; the string must outlive the
 * buffer and stay unchanged, since only pointers into it are kept.
 */
#pragma once

#include <ios>
#include <streambuf>
#include <string>

namespace xj3d::detail {

// Reads from text held in memory, without copying it.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text)
    {
        // setg takes char*, but nothing here writes through the pointers.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        char* target = way == std::ios_base::beg ? eback() + offset
                       : way == std::ios_base::cur ? gptr() + offset
                                                   : egptr() + offset;
        if (target < eback() || target > egptr())
            return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        // The end itself can be reached: seeking to 5 in a 5-character text returns 5.
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

}  // namespace xj3d::detail
