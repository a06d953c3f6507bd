#pragma once
// Writes dialog templates in the platform's binary layout (the reader is
// Platform/dialog/DialogTemplate): header, caption and font, then DWORD-aligned controls.

#include <cstdint>
#include <vector>

#include "Platform/dialog/DialogTemplate.h"

std::vector<std::uint8_t> WriteDialogTemplate(const DialogTemplate& dialog);
