#pragma once

#include <cstdint>
#include <vector>

namespace xjdb {

// Filing wrapper of an encoded face or edge name list: word 0 is the number
// of names, then each name is its length n followed by its n words. The
// wrapper refers to the caller's vector: writing reads it, reading replaces
// its contents. A wrapper built from a const vector must only be written.
class TopoNames {
public:
    explicit TopoNames(std::vector<uint32_t>& words) : _words(&words) {}
    explicit TopoNames(const std::vector<uint32_t>& words) : _words(const_cast<std::vector<uint32_t>*>(&words)) {}

    std::vector<uint32_t>& words() const { return *_words; }

private:
    std::vector<uint32_t>* _words;
};

}  // namespace xjdb
