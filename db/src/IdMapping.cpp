/*
 * Holds pairs of element ids, source to destination, plus two database pointers that are only
 * stored and handed back. Lookups and iterators work on the one ordered map in IdMappingImpl, so
 * pairs come out in order of source id value. MemoryFiler calls find() to replace ids while it
 * reads.
 */
#include <xjdb/IdMapping.h>

#include <map>

namespace xjdb {

class IdMappingImpl {
public:
    // ElementId orders by value only, so {v, any index} is one key.
    std::map<ElementId, ElementId> pairs;
    Database* sourceDatabase = nullptr;
    Database* destDatabase = nullptr;
};

namespace {

// Walks the live map, not a copy: the IdMapping must outlive the iterator, and the pair it stands
// on must not be erased meanwhile, which insert() also does for an existing key.
class PairIterator final : public IdMapping::ConstIterator {
public:
    explicit PairIterator(const std::map<ElementId, ElementId>& pairs)
        : _it(pairs.begin()), _end(pairs.end())
    {
    }

    bool done() const override { return _it == _end; }
    void next() override
    {
        if (_it != _end)
            ++_it;
    }
    const ElementId& key() const override { return _it != _end ? _it->first : ElementId::kNull; }
    // A stored null destination looks the same as the end here, so loop on done() and not on the
    // value.
    const ElementId& value() const override { return _it != _end ? _it->second : ElementId::kNull; }

private:
    std::map<ElementId, ElementId>::const_iterator _it;
    std::map<ElementId, ElementId>::const_iterator _end;
};

}  // namespace

IdMapping::IdMapping() : _impl(new IdMappingImpl) {}

IdMapping::~IdMapping()
{
    delete _impl;
}

void IdMapping::insert(const ElementId& source, const ElementId& destination)
{
    // operator[] keeps the first key object, so replace the whole entry to
    // keep the source's table index too.
    _impl->pairs.erase(source);
    _impl->pairs.emplace(source, destination);
}

bool IdMapping::find(const ElementId& source, ElementId& destination) const
{
    // Matches on the id value alone. destination is set in both cases, so a caller may ignore the
    // result and take null as not mapped.
    const auto it = _impl->pairs.find(source);
    if (it == _impl->pairs.end()) {
        destination = ElementId::kNull;
        return false;
    }
    destination = it->second;
    return true;
}

bool IdMapping::hasKey(const ElementId& source) const
{
    return _impl->pairs.count(source) != 0;
}

void IdMapping::erase(const ElementId& source)
{
    _impl->pairs.erase(source);
}

void IdMapping::clear()
{
    _impl->pairs.clear();
}

bool IdMapping::isEmpty() const
{
    return _impl->pairs.empty();
}

std::size_t IdMapping::size() const
{
    return _impl->pairs.size();
}

void IdMapping::setSourceDatabase(Database* database)
{
    _impl->sourceDatabase = database;
}

Database* IdMapping::getSourceDatabase() const
{
    return _impl->sourceDatabase;
}

void IdMapping::setDestDatabase(Database* database)
{
    _impl->destDatabase = database;
}

Database* IdMapping::getDestDatabase() const
{
    return _impl->destDatabase;
}

std::shared_ptr<IdMapping::ConstIterator> IdMapping::newIterator() const
{
    return std::make_shared<PairIterator>(_impl->pairs);
}

}  // namespace xjdb
