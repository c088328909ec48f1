#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <cstdint>

namespace xjdb {

class Element;

enum class TransactionStatus : int32_t {
    Starting = 1,
    Open = 2,
    Ending = 3,
    Ended = 4,
    Aborting = 5,
    Aborted = 6,
};

// One transaction (a leaf or a group).
class XJDB_API Transaction {
public:
    virtual bool isGroup() const = 0;
    virtual TransactionStatus getStatus() const = 0;
    // Database lookup (21, 35, 10); does not open; any status.
    virtual Element* getElement(const ElementId& id) = 0;
    virtual xj::ErrorStatus getElement(const ElementId& id, Element*& out) = 0;
    // Leaf: opens the element for write (4, lookup failures, 222 erased, 212
    // created by another leaf). Group: null / 3.
    virtual Element* openElement(const ElementId& id) = 0;
    virtual xj::ErrorStatus openElement(const ElementId& id, Element*& out) = 0;
    // Leaf: records a just-created element (20, 4, 211). Group: 3.
    virtual xj::ErrorStatus addElement(Element* element) = 0;
    virtual ~Transaction() = default;
};

}  // namespace xjdb
