// Feeds arbitrary bytes to the dialog template reader; it must refuse or read, never read
// outside them.

#include <cstddef>
#include <cstdint>

#include "Platform/dialog/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = ParseDialogTemplate(data, size);
    if (parsed && parsed->items.size() * 24 > size) __builtin_trap();
    return 0;
}
