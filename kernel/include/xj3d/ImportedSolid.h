#pragma once

#include <xj3d/Solid.h>

#include <string>

namespace xj3d {

class ImportedSolidImpl;

// A solid whose base shape was read from a STEP or BREP file. The shape read
// is kept in the element and in the document, so the file is needed only
// when the path is set. The path is read as the "FilePath" parameter.
class XJ3D_API ImportedSolid : public Solid {
public:
    XJRX_DECLARE_CLASS(ImportedSolid);

    // 22 without database; the path test's codes 700..704, in which case
    // nothing of the element stays. The file is read by the rebuild that
    // ends the leaf: a bad file gives an element error, not a failed
    // create: 101 when it holds no solid, 1080 when it cannot be read, or
    // the cause where the read tells one: 1081 the reader program cannot be
    // started, 1082 its shapes expand beyond the shape-size bound, 1083 its
    // transfer would cost beyond the read-cost bound, 1084 the reader passed
    // its processor-time bound, 1085 the file may not be read, 1086 there is
    // no such file, 1087 it is no regular file, 1088 it is too large for the
    // reader. The creator adds the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, const std::wstring& path, ImportedSolid*& result);

    // The path test's codes; the file is read again at the next rebuild, also
    // when the path is unchanged.
    xj::ErrorStatus setFilePath(const std::wstring& path);

protected:
    ImportedSolid();
    explicit ImportedSolid(xjdb::ElementImpl* impl);  // takes ownership
    ~ImportedSolid() override;

private:
    ImportedSolidImpl* impl() const;
};

// 0 when `path` names an existing regular file with the extension ".step",
// ".stp" or ".brep" (any case); 702 missing, 701 status unreadable, 703 not a
// regular file, 704 other extension, 700 any exception.
XJ3D_API xj::ErrorStatus checkImportFilePath(const std::wstring& path);

}  // namespace xj3d
