#pragma once

#include <xjdb/Entity.h>

namespace xjdb {

class ExtrusionImpl;

// Sample element with its fields on an implementation subclass.
class XJDB_API Extrusion : public Entity {
public:
    XJRX_DECLARE_CLASS(Extrusion);

    static xj::ErrorStatus create(Database* database, double startOffset, double endOffset, Extrusion*& out);

    double getStartOffset() const;
    double getEndOffset() const;
    xj::ErrorStatus setStartOffset(double value);
    xj::ErrorStatus setEndOffset(double value);

protected:
    Extrusion();

private:
    ExtrusionImpl* impl() const;
};

}  // namespace xjdb
