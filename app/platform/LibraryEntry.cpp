#include "platform/LibraryEntry.h"

#include <dlfcn.h>

#ifndef ORVEX_XJAP_SONAME
#define ORVEX_XJAP_SONAME "libxjap.so"
#endif

const char* frameworkLibraryName()
{
    return ORVEX_XJAP_SONAME;
}

bool isLibraryLoaded(const char* soname)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return false;
    dlclose(library);
    return true;
}

void* findLibraryEntry(const char* soname, const char* symbol)
{
    // RTLD_NOLOAD only finds a library already loaded: nothing new is
    // mapped, and dlclose just drops the reference taken here.
    void* library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    void* entry = library ? dlsym(library, symbol) : dlsym(RTLD_DEFAULT, symbol);
    if (library)
        dlclose(library);
    return entry;
}
