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

// Abstract reader of filed element fields. Each operator reads one value and
// returns the filer, so reads chain. The same element code reads documents
// (text tokens) and memory buffers (binary, used for copies).
class XJDB_API InFiler {
public:
    virtual InFiler& operator>>(void*) { return *this; }
    virtual InFiler& operator>>(const void*) { return *this; }
    virtual InFiler& operator>>(xjge::Vector3& value) = 0;
    virtual InFiler& operator>>(xjge::Vector2& value) = 0;
    virtual InFiler& operator>>(const TopoNames& value) = 0;
    virtual InFiler& operator>>(ElementId& value) = 0;
    virtual InFiler& operator>>(std::string& value) = 0;
    virtual InFiler& operator>>(bool& value) = 0;
    virtual InFiler& operator>>(long double& value) = 0;
    virtual InFiler& operator>>(double& value) = 0;
    virtual InFiler& operator>>(float& value) = 0;
    virtual InFiler& operator>>(long long& value) = 0;
    virtual InFiler& operator>>(long& value) = 0;
    virtual InFiler& operator>>(int& value) = 0;
    virtual InFiler& operator>>(short& value) = 0;
    virtual InFiler& operator>>(char& value) = 0;
    virtual InFiler& operator>>(unsigned long long& value) = 0;
    virtual InFiler& operator>>(unsigned long& value) = 0;
    virtual InFiler& operator>>(unsigned int& value) = 0;
    virtual InFiler& operator>>(unsigned short& value) = 0;
    virtual InFiler& operator>>(unsigned char& value) = 0;

    // Version of the data being read, so classes can read older layouts.
    virtual Version getVersion() const = 0;

    virtual ~InFiler() = default;
};

}  // namespace xjdb
