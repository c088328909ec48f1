#pragma once

// The iterator through which the database, component containers and the
// kernel's sketches hand out their contents. Clients hold it by
// std::shared_ptr. `item` is valid only while `done` is false.
template <class T>
class Iterator {
public:
    virtual ~Iterator() = default;
    virtual bool done() const = 0;
    virtual void next() = 0;
    virtual T item() const = 0;
};

namespace xjdb {
using ::Iterator;
}
