#pragma once

#include <xjap/ClipElemData.h>
#include <xjap/Export.h>

#include <list>
#include <memory>
#include <string>

namespace xjap {

// One copy, independent of the source database: the elements in ascending
// source id order, each once, and the caller's tag.
class XJAP_API ClipData {
public:
    ClipData();
    ~ClipData();

    std::list<std::shared_ptr<ClipElemData>> elements;
    std::string name;
};

}  // namespace xjap
