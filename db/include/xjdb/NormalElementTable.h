#pragma once

#include <xjdb/ElementTable.h>

#include <cstdint>
#include <map>

namespace xjdb {

// The only table kind: id (by value) -> element. The table holds (and on
// destruction destroys) the element objects; erased elements stay in it.
class XJDB_API NormalElementTable final : public ElementTable {
public:
    using Map = std::map<ElementId, Element*>;

    explicit NormalElementTable(uint16_t tableIndex) : _tableIndex(tableIndex) {}
    ~NormalElementTable() override;
    NormalElementTable(const NormalElementTable&) = delete;
    NormalElementTable& operator=(const NormalElementTable&) = delete;

    uint16_t getTableIndex() const { return _tableIndex; }

    bool isEmpty() const override { return _elements.empty(); }
    ElementId getLastId() const override;
    std::shared_ptr<Iterator<ElementId>> newIterator() const override;
    using ElementTable::getElement;
    xj::ErrorStatus getElement(const ElementId& id, Element*& out) override;
    // A null id gets {next counter value of the element's database, this
    // table's index}; then the entry for the id is set (replacing one).
    xj::ErrorStatus addElement(Element* element) override;
    // Sets the entry for the element's existing id.
    xj::ErrorStatus insertElement(Element* element) override;
    // 20 null element, 21 null id, 10 absent; otherwise the entry goes (the
    // element is not destroyed).
    xj::ErrorStatus removeElement(Element* element) override;

    const Map& getElements() const { return _elements; }

    // Iterator over one table's non-erased elements.
    class XJDB_API ElementIterator final : public Iterator<ElementId> {
    public:
        explicit ElementIterator(const NormalElementTable* table);
        bool done() const override;
        void next() override;
        ElementId item() const override;

    private:
        void skipErased();

        const NormalElementTable* _table;
        Map::const_iterator _position;
    };

private:
    uint16_t _tableIndex;
    Map _elements;
};

}  // namespace xjdb
