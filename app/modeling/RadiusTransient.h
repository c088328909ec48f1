#pragma once

#include "commands/previews/LineTransient.h"

#include <osg/StateAttribute>

// The black segment from a centre to the cursor that the sphere and torus
// commands show while a radius is picked.
class RadiusTransient : public LineTransient {
public:
    RadiusTransient() : LineTransient(nullptr, nullptr) {}
};
