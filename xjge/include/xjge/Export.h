#pragma once

// The xjge library is built with hidden symbols; what is marked with XJGE_API is
// its interface. Marked classes also keep their type information visible, so
// dynamic_cast and exceptions work across the libraries.
#define XJGE_API __attribute__((visibility("default")))
