/*
 * Lets code that works with an Exporter write IGES files.
 */
#pragma once

#include "commands/Exporter.h"

class IgesExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};
