/*
 * Declares the Exporter that writes shapes as BRep files.
 */
#pragma once

#include "commands/Exporter.h"

class BrepExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};
