#pragma once

// Handlers of exchange file formats: solid exporters and importers and the
// sketch exporter and importer interfaces, one class per header; this header
// gathers them for the registries and commands that use several.

#include "commands/BrepExporter.h"
#include "commands/BrepImporter.h"
#include "commands/DxfSketchExporter.h"
#include "commands/DxfSketchImporter.h"
#include "commands/Exporter.h"
#include "commands/IgesExporter.h"
#include "commands/Importer.h"
#include "commands/SketchExporter.h"
#include "commands/SketchImporter.h"
#include "commands/StepExporter.h"
#include "commands/StepImporter.h"
#include "commands/StlExporter.h"
