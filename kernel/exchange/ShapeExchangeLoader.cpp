#include "ShapeExchangeModule.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace xj3d::exchange {

// The module and the reader program lie beside the kernel library, in the
// build tree and installed.
std::string libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&entries), &info) == 0 || !info.dli_fname)
        return {};
    const std::string library = info.dli_fname;
    const std::string::size_type slash = library.rfind('/');
    return slash == std::string::npos ? std::string() : library.substr(0, slash + 1);
}

namespace {

const Entries* load()
{
    const std::string path = libraryFolder() + "libxj3dexchange.so";
    // Local: the translators' symbols stay out of the program's global scope.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return nullptr;
    auto function = reinterpret_cast<EntriesFunction>(dlsym(module, kEntriesSymbol));
    return function ? function() : nullptr;
}

}  // namespace

const Entries* entries()
{
    static std::once_flag once;
    static const Entries* loaded = nullptr;
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

}  // namespace xj3d::exchange
