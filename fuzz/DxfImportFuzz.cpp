// Feeds arbitrary bytes, as a DXF file, to the program's DXF importer: a new
// sketch on the XY plane inside a leaf transaction, as the import command
// makes it. An import that fails leaves, after the command's clean-up, the
// database as before (empty); one that succeeds commits, and the sketch it
// made writes and reads back as a document.

#include "DocumentFile.h"
#include "FuzzSupport.h"

#include "commands/DxfSketchImporter.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOpenCascade();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xjdb::Database database;
    xjdb::TransactionManager* manager = database.getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    xj3d::Sketch* sketch = nullptr;
    if (!leaf || xj3d::Sketch::create(&database, xj3d::SketchPlane(), sketch) != 0 || !sketch)
        fuzz::fail("no sketch to import into");
    leaf->addElement(sketch);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (!DxfSketchImporter().importSketchText(leaf, sketch, file)) {
        SketchImporter::discardImport(manager, sketch);
        if (!database.newIterator()->done())
            fuzz::fail("a failed import left an element behind");
        return 0;
    }
    if (manager->endTransaction() != 0)
        fuzz::fail("a successful import does not commit");
    std::ostringstream out;
    if (xjdb::writeDocument(*database.getImpl(), out) != xjdb::kOk)
        fuzz::fail("an imported sketch cannot be written");
    xjdb::Database reloaded;
    std::istringstream again(out.str());
    if (xjdb::readDocument(*reloaded.getImpl(), again) != xjdb::kOk)
        fuzz::fail("an imported sketch does not read back");
    return 0;
}
