#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <map>

namespace xjdb {

// Per element id, which kinds of data changed: the data piece types as bits
// (1 shape, 2 transform, 4 level, 8 appearance, 16 parameter changed); 63
// for an element that is new to the reactors.
class XJDB_API DatabaseChangedDetails {
public:
    static constexpr unsigned short kAll = 63;

    DatabaseChangedDetails() = default;
    explicit DatabaseChangedDetails(std::map<ElementId, unsigned short>&& flags);
    DatabaseChangedDetails(const DatabaseChangedDetails& other);
    DatabaseChangedDetails(DatabaseChangedDetails&& other) noexcept;
    DatabaseChangedDetails& operator=(const DatabaseChangedDetails& other);
    DatabaseChangedDetails& operator=(DatabaseChangedDetails&& other) noexcept;
    ~DatabaseChangedDetails();

    // Sets (overwrites) the id's flags.
    void append(const ElementId& id, unsigned short flags);
    void erase(const ElementId& id);
    void clear();
    unsigned short getChangedFlags(const ElementId& id) const;
    bool isShapeChanged(const ElementId& id) const { return (getChangedFlags(id) & 1) != 0; }
    bool isTransformChanged(const ElementId& id) const { return (getChangedFlags(id) & 2) != 0; }
    bool isLevelChanged(const ElementId& id) const { return (getChangedFlags(id) & 4) != 0; }
    bool isApperanceChanged(const ElementId& id) const { return (getChangedFlags(id) & 8) != 0; }

    const std::map<ElementId, unsigned short>& getAll() const { return _flags; }

private:
    std::map<ElementId, unsigned short> _flags;
};

}  // namespace xjdb
