#pragma once

// Entries of shared libraries that the program is linked with, found by
// their exported names at run time.

// The name the framework library is loaded under: its SONAME, which names
// the installed library (libxjap.so itself may be only the link used while
// building).
const char* frameworkLibraryName();

// True when a shared library of that SONAME is loaded in the process.
bool isLibraryLoaded(const char* soname);

// The address of `symbol` exported by the loaded library `soname`; when no
// library is loaded under that name, the address of the first `symbol` any
// loaded object exports. Null when there is none.
void* findLibraryEntry(const char* soname, const char* symbol);
