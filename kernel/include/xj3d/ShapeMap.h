#pragma once

#include <xj3d/Export.h>

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xj3d {

// Hash of a shape as a key of the naming tables: the TShape and the location
// count, the orientation does not.
struct ShapeHash {
    size_t operator()(const TopoDS_Shape& shape) const
    {
        return static_cast<size_t>(shape.HashCode(2147483647));
    }
};

// Key equality of the naming tables: same TShape and equal locations
// (Open CASCADE's IsSame), orientation ignored.
struct ShapeIsSame {
    bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
};

// Hash of an ordered pair of shapes, two rounds of the usual hash combine
// from seed 0 over the members' shape hashes.
struct ShapePairHash {
    size_t operator()(const std::pair<TopoDS_Shape, TopoDS_Shape>& pair) const
    {
        const uint64_t ha = static_cast<uint64_t>(static_cast<int64_t>(pair.first.HashCode(2147483647)));
        const uint64_t hb = static_cast<uint64_t>(static_cast<int64_t>(pair.second.HashCode(2147483647)));
        const uint64_t s = ha + 0x9E3779B9ull;
        return static_cast<size_t>(s ^ (hb + 0x9E3779B9ull + (s << 6) + (s >> 2)));
    }
};

struct ShapePairIsSame {
    bool operator()(const std::pair<TopoDS_Shape, TopoDS_Shape>& a,
                    const std::pair<TopoDS_Shape, TopoDS_Shape>& b) const
    {
        return a.first.IsSame(b.first) && a.second.IsSame(b.second);
    }
};

// A table keyed by shape (IsSame semantics) that visits its entries in the
// order of their first insertion. The hash index is only ever used for
// lookups, never walked: shape hashes derive from addresses, and names must
// not depend on where Open CASCADE happened to allocate a shape. A key keeps
// the orientation and the position of its first insertion when its value is
// replaced.
template <class V>
class ShapeMap {
public:
    struct Entry {
        TopoDS_Shape key;
        V value;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator(const ShapeMap* map, size_t position) : _map(map), _position(position) { skipDead(); }
        reference operator*() const { return _map->_entries[_position]; }
        pointer operator->() const { return &_map->_entries[_position]; }
        const_iterator& operator++()
        {
            ++_position;
            skipDead();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return _position == other._position; }
        bool operator!=(const const_iterator& other) const { return _position != other._position; }

    private:
        void skipDead()
        {
            while (_position < _map->_entries.size() && !_map->_alive[_position])
                ++_position;
        }
        const ShapeMap* _map;
        size_t _position;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _entries.size()); }

    size_t size() const { return _index.size(); }
    bool empty() const { return _index.empty(); }

    bool contains(const TopoDS_Shape& shape) const { return _index.find(shape) != _index.end(); }

    const V* find(const TopoDS_Shape& shape) const
    {
        auto it = _index.find(shape);
        return it == _index.end() ? nullptr : &_entries[it->second].value;
    }
    V* find(const TopoDS_Shape& shape)
    {
        auto it = _index.find(shape);
        return it == _index.end() ? nullptr : &_entries[it->second].value;
    }
    // The key as first stored (with its orientation), or null.
    const TopoDS_Shape* findKey(const TopoDS_Shape& shape) const
    {
        auto it = _index.find(shape);
        return it == _index.end() ? nullptr : &_entries[it->second].key;
    }

    // Stores the value, replacing the value of an existing key in place.
    V& set(const TopoDS_Shape& shape, V value)
    {
        auto it = _index.find(shape);
        if (it != _index.end()) {
            V& stored = _entries[it->second].value;
            stored = std::move(value);
            return stored;
        }
        return append(shape, std::move(value));
    }

    // Inserts when absent; an existing entry stays as it is.
    std::pair<V*, bool> insert(const TopoDS_Shape& shape, V value)
    {
        auto it = _index.find(shape);
        if (it != _index.end())
            return {&_entries[it->second].value, false};
        return {&append(shape, std::move(value)), true};
    }

    // The value of the key, default-constructed and appended when absent.
    V& operator[](const TopoDS_Shape& shape)
    {
        auto it = _index.find(shape);
        if (it != _index.end())
            return _entries[it->second].value;
        return append(shape, V());
    }

    bool remove(const TopoDS_Shape& shape)
    {
        auto it = _index.find(shape);
        if (it == _index.end())
            return false;
        const size_t position = it->second;
        _index.erase(it);
        _alive[position] = false;
        _entries[position] = Entry{TopoDS_Shape(), V()};
        ++_dead;
        if (_dead > 32 && _dead > _index.size())
            compact();
        return true;
    }

    void clear()
    {
        _entries.clear();
        _alive.clear();
        _index.clear();
        _dead = 0;
    }

    void reserve(size_t count)
    {
        _entries.reserve(count);
        _alive.reserve(count);
        _index.reserve(count);
    }

private:
    V& append(const TopoDS_Shape& shape, V value)
    {
        _entries.push_back(Entry{shape, std::move(value)});
        _alive.push_back(true);
        _index.emplace(shape, _entries.size() - 1);
        return _entries.back().value;
    }

    // Drops removed entries, keeping the order of the others.
    void compact()
    {
        std::vector<Entry> entries;
        entries.reserve(_index.size());
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_alive[i])
                entries.push_back(std::move(_entries[i]));
        }
        _entries.swap(entries);
        _alive.assign(_entries.size(), true);
        _index.clear();
        for (size_t i = 0; i < _entries.size(); ++i)
            _index.emplace(_entries[i].key, i);
        _dead = 0;
    }

    std::vector<Entry> _entries;
    std::vector<bool> _alive;
    std::unordered_map<TopoDS_Shape, size_t, ShapeHash, ShapeIsSame> _index;
    size_t _dead = 0;
};

// A ShapeMap whose copies share their entries until one of them is
// changed: the solid keeps a naming table after each step of its chain, and
// a step that renames a few shapes would otherwise copy all of them. Whatever
// changes an entry (or may, through the pointer or reference it returns)
// first takes a copy of its own; references into one map never see another
// map's changes.
template <class V>
class SharedShapeMap {
public:
    using const_iterator = typename ShapeMap<V>::const_iterator;
    using Entry = typename ShapeMap<V>::Entry;

    const_iterator begin() const { return read().begin(); }
    const_iterator end() const { return read().end(); }

    size_t size() const { return _map ? _map->size() : 0; }
    bool empty() const { return size() == 0; }

    bool contains(const TopoDS_Shape& shape) const { return _map && _map->contains(shape); }

    const V* find(const TopoDS_Shape& shape) const { return _map ? read().find(shape) : nullptr; }
    V* find(const TopoDS_Shape& shape) { return contains(shape) ? write().find(shape) : nullptr; }
    const TopoDS_Shape* findKey(const TopoDS_Shape& shape) const { return _map ? _map->findKey(shape) : nullptr; }

    V& set(const TopoDS_Shape& shape, V value) { return write().set(shape, std::move(value)); }
    std::pair<V*, bool> insert(const TopoDS_Shape& shape, V value) { return write().insert(shape, std::move(value)); }
    V& operator[](const TopoDS_Shape& shape) { return write()[shape]; }
    bool remove(const TopoDS_Shape& shape) { return contains(shape) && write().remove(shape); }
    void clear() { _map.reset(); }
    void reserve(size_t count) { write().reserve(count); }

private:
    const ShapeMap<V>& read() const
    {
        static const ShapeMap<V> none;
        return _map ? *_map : none;
    }
    ShapeMap<V>& write()
    {
        if (!_map)
            _map = std::make_shared<ShapeMap<V>>();
        else if (_map.use_count() > 1)
            _map = std::make_shared<ShapeMap<V>>(*_map);
        return *_map;
    }

    std::shared_ptr<ShapeMap<V>> _map;
};

// An insertion-ordered set of shapes with the same key semantics.
class ShapeSet {
public:
    using const_iterator = ShapeMap<char>::const_iterator;

    // Entries in insertion order; the shape is the entry's key.
    const_iterator begin() const { return _map.begin(); }
    const_iterator end() const { return _map.end(); }

    bool add(const TopoDS_Shape& shape) { return _map.insert(shape, 0).second; }
    bool contains(const TopoDS_Shape& shape) const { return _map.contains(shape); }
    bool remove(const TopoDS_Shape& shape) { return _map.remove(shape); }
    size_t size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }
    void clear() { _map.clear(); }

    // Visits the shapes in insertion order.
    template <class F>
    void forEach(F&& visit) const
    {
        for (const auto& entry : _map)
            visit(entry.key);
    }
    std::vector<TopoDS_Shape> toVector() const
    {
        std::vector<TopoDS_Shape> shapes;
        shapes.reserve(_map.size());
        for (const auto& entry : _map)
            shapes.push_back(entry.key);
        return shapes;
    }

private:
    ShapeMap<char> _map;
};

}  // namespace xj3d
