#pragma once

// The xj3d library is built with hidden symbols; what is marked with XJ3D_API is
// its interface. Marked classes also keep their type information visible, so
// dynamic_cast and exceptions work across the libraries.
#define XJ3D_API __attribute__((visibility("default")))
