#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <memory>

namespace xjdb {

class Database;
class IdMappingImpl;

// Pairs of element ids, source -> destination, used when copies of elements
// are read back: every filed id found here becomes the id of its copy.
// Pairs are ordered and looked up by the source id's value only, so
// {1005, 3} and {1005, 0} are the same key. A mapping is passed by reference
// and never copied; it does not own the two databases it names.
class XJDB_API IdMapping {
public:
    // Walks the pairs in ascending source order. Invalidated by any change
    // of the mapping.
    class XJDB_API ConstIterator {
    public:
        virtual ~ConstIterator() = default;
        virtual bool done() const = 0;
        virtual void next() = 0;
        virtual const ElementId& key() const = 0;    // the source id
        virtual const ElementId& value() const = 0;  // the destination id
    };

    IdMapping();
    ~IdMapping();
    IdMapping(const IdMapping&) = delete;
    IdMapping& operator=(const IdMapping&) = delete;

    // Sets the pair, replacing an earlier destination for the same source.
    void insert(const ElementId& source, const ElementId& destination);
    // True with the destination, or false with destination set to null.
    bool find(const ElementId& source, ElementId& destination) const;
    bool hasKey(const ElementId& source) const;
    void erase(const ElementId& source);
    void clear();
    bool isEmpty() const;
    std::size_t size() const;

    void setSourceDatabase(Database* database);
    Database* getSourceDatabase() const;
    void setDestDatabase(Database* database);
    Database* getDestDatabase() const;

    // Placed on the first pair (done at once when the mapping is empty).
    std::shared_ptr<ConstIterator> newIterator() const;

private:
    IdMappingImpl* _impl;
};

}  // namespace xjdb
