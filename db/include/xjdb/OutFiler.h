/*
 * Turns each field of an element into a write on an abstract target. The static type of the
 * argument picks the overload, so changing a field's type in element code also changes which
 * operator files it, and the reading side must change with it.
 */
#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/TopoNames.h>
#include <xjdb/Version.h>

#include <string>

namespace xjge {
class Vector2;
class Vector3;
}

namespace xjdb {

// Abstract writer of element fields; the counterpart of InFiler.
class XJDB_API OutFiler {
public:
    // Without the two void overloads, a pointer of an unlisted type would convert to bool and be
    // filed as a flag. InFiler reads nothing for them either.
    virtual OutFiler& operator<<(void*) { return *this; }
    virtual OutFiler& operator<<(const void*) { return *this; }
    virtual OutFiler& operator<<(const xjge::Vector3& value) = 0;
    virtual OutFiler& operator<<(const xjge::Vector2& value) = 0;
    virtual OutFiler& operator<<(const TopoNames& value) = 0;
    virtual OutFiler& operator<<(const ElementId& value) = 0;
    // A string literal lands here rather than on std::string, and InFiler has no counterpart.
    virtual OutFiler& operator<<(const char* value) = 0;
    virtual OutFiler& operator<<(const std::string& value) = 0;
    virtual OutFiler& operator<<(bool value) = 0;
    virtual OutFiler& operator<<(long double value) = 0;
    virtual OutFiler& operator<<(double value) = 0;
    virtual OutFiler& operator<<(float value) = 0;
    virtual OutFiler& operator<<(long long value) = 0;
    virtual OutFiler& operator<<(long value) = 0;
    virtual OutFiler& operator<<(int value) = 0;
    virtual OutFiler& operator<<(short value) = 0;
    virtual OutFiler& operator<<(char value) = 0;
    virtual OutFiler& operator<<(unsigned long long value) = 0;
    virtual OutFiler& operator<<(unsigned long value) = 0;
    virtual OutFiler& operator<<(unsigned int value) = 0;
    virtual OutFiler& operator<<(unsigned short value) = 0;
    virtual OutFiler& operator<<(unsigned char value) = 0;

    virtual Version getVersion() const = 0;

    virtual ~OutFiler() = default;
};

}  // namespace xjdb
