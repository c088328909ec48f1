#pragma once

#include "commands/Importer.h"

// The kernel picks the reader from the extension.
class BrepImporter : public Importer {};
