#include "commands/SketchImporter.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

bool SketchImporter::importSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    try {
        OCC_CATCH_SIGNALS
        return readSketch(transaction, sketch, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}
