#pragma once

#include <xjap/Export.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector3.h>

#include <cstdint>
#include <vector>

namespace xjap {

// What a selection picked. Faces, edges and sketch parts carry their index
// as the first path entry.
enum SelectionType : uint32_t {
    kSelNull = 0,  // only the null selection and search keys
    kSelElement = 1,
    kSelSolidFace = 32,
    kSelSolidEdge = 64,
    kSelSketchSubEntity = 256,
};

// One picked element or sub-element. Ordered by element id, type, path
// length and path entries; the pick position takes no part in the order.
class XJAP_API Selection {
public:
    static const Selection kNull;

    // A whole-element selection.
    Selection(const xjdb::ElementId& id);  // NOLINT: ids convert to whole-element selections freely
    Selection(uint32_t type, const xjdb::ElementId& id);
    Selection(uint32_t type, const xjdb::ElementId& id, const std::vector<uint32_t>& path);
    Selection(uint32_t type, const xjdb::ElementId& id, std::vector<uint32_t>&& path);
    Selection(const Selection& other);
    Selection(Selection&& other) noexcept;
    Selection& operator=(const Selection& other);
    Selection& operator=(Selection&& other) noexcept;
    ~Selection();

    uint32_t getType() const { return _type; }
    void setType(uint32_t type) { _type = type; }
    const xjdb::ElementId& getElementId() const { return _elementId; }
    void setElementId(const xjdb::ElementId& id) { _elementId = id; }
    const std::vector<uint32_t>& getPath() const { return _path; }
    void setPath(const std::vector<uint32_t>& path) { _path = path; }
    void setPath(std::vector<uint32_t>&& path) { _path = std::move(path); }
    const xjge::Vector3& getPickPosition() const { return _pickPosition; }
    void setPickPosition(const xjge::Vector3& position) { _pickPosition = position; }

    // Type 0 or null element id.
    bool isNull() const { return _type == kSelNull || _elementId.isNull(); }

    bool operator<(const Selection& other) const;

private:
    uint32_t _type = kSelNull;
    xjdb::ElementId _elementId;
    std::vector<uint32_t> _path;
    xjge::Vector3 _pickPosition;
};

}  // namespace xjap
