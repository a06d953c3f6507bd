#include "Platform/sdl/DriverModules.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// The file names of the shared objects loaded in the process (the program itself has none).
std::vector<std::string> LoadedModuleNames() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

}  // namespace

void PinLoadedModules() {
    // RTLD_NOLOAD only finds what is there; RTLD_NODELETE keeps it. The handle's own count is
    // what the pin holds, so it is deliberately not closed.
    for (const std::string& name : LoadedModuleNames()) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
