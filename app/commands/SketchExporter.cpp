/*
 * Runs a format's writeSketch behind a guard that turns Open CASCADE failures and other C++
 * exceptions into false.
 */
#include "commands/SketchExporter.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

bool SketchExporter::exportSketch(const xj3d::Sketch* sketch, const std::wstring& path)
{
    try {
        OCC_CATCH_SIGNALS
        return writeSketch(sketch, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}
