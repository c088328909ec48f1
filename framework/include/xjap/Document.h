#pragma once

#include <xjap/Export.h>

#include <string>

namespace xjdb {
class Database;
}

namespace xjap {

// One model open in the application: its database and the path of its file.
class XJAP_API Document {
public:
    virtual xjdb::Database* getDatabase() const = 0;
    virtual const std::wstring& getFileName() const = 0;
    virtual ~Document();
};

}  // namespace xjap
