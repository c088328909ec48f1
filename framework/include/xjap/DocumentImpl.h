#pragma once

#include <xjap/Document.h>
#include <xjdb/DatabaseReactor.h>

#include <cstdint>

namespace xjap {

// Status bits of a document.
enum DocumentStatus : uint32_t {
    kDocModified = 1,      // the database reported a change since creation, load or save
    kDocNewlyCreated = 2,  // made by newDocument and neither loaded nor saved since
};

// A document owns its database and listens to it for its whole life, so
// that every change marks it modified.
class XJAP_API DocumentImpl : public Document, public xjdb::DatabaseReactor {
public:
    ~DocumentImpl() override;
    DocumentImpl(const DocumentImpl&) = delete;
    DocumentImpl& operator=(const DocumentImpl&) = delete;

    xjdb::Database* getDatabase() const override { return _database; }
    const std::wstring& getFileName() const override { return _fileName; }
    void setFileName(const std::wstring& fileName) { _fileName = fileName; }

    uint32_t getFlags() const { return _flags; }
    void addFlag(DocumentStatus flag) { _flags |= flag; }
    void removeFlag(DocumentStatus flag) { _flags &= ~static_cast<uint32_t>(flag); }
    bool isModified() const { return (_flags & kDocModified) != 0; }
    bool isNewlyCreated() const { return (_flags & kDocNewlyCreated) != 0; }

    // Any change notification marks the document modified.
    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

protected:
    friend class DocManagerImpl;

    // With a fresh empty database.
    DocumentImpl();
    // Adopts the database (owned from now on).
    explicit DocumentImpl(xjdb::Database* database);

private:
    xjdb::Database* _database = nullptr;
    std::wstring _fileName;
    uint32_t _flags = 0;
};

}  // namespace xjap
