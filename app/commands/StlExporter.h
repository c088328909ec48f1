#pragma once

#include "commands/Exporter.h"

#include <cstdio>

class Poly_Triangulation;

// Binary STL of the shape's mesh (0.01 relative linear, 0.1 rad angular).
class StlExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};

// The 80-byte header, the count and one 50-byte record per triangle.
bool writeBinaryStl(const Poly_Triangulation& mesh, std::FILE* file);

// The header text at the start of every STL file written.
extern const char kStlHeaderText[];
