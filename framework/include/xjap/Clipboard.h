#pragma once

#include <xjap/Export.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace xjdb {
class Database;
class Element;
}

namespace xjap {

class ClipData;

// Copies elements with their children out of a database and pastes them as
// new elements, references among the copies remapped. Holds one copy.
class XJAP_API Clipboard {
public:
    virtual ~Clipboard();
    // A copy is held and was tagged with exactly this name.
    virtual bool hasData(const std::string& name) = 0;
    // False keeps the copy held before.
    virtual bool copy(const std::list<xjdb::Element*>& elements, const std::string& name) = 0;
    // Pastes the held copy; out lists the new elements in stored order.
    virtual bool paste(xjdb::Database* database, std::list<xjdb::Element*>& out) = 0;
    virtual std::shared_ptr<ClipData> makeClipData(const std::vector<xjdb::Element*>& elements) = 0;
    virtual std::shared_ptr<ClipData> makeClipData(const std::list<xjdb::Element*>& elements) = 0;
    // On failure out stays empty and no element of this paste remains in the database.
    virtual bool pasteClipData(xjdb::Database* database, const ClipData& data, std::list<xjdb::Element*>& out) = 0;
};

}  // namespace xjap
