#pragma once
// Writes a dialog template as a resource script's DIALOG statement, for the resource
// compiler of a Windows build: the same dialog the binary template describes, with each
// control's class, style and place given in full.

#include <string>

#include "Platform/dialog/DialogTemplate.h"

std::string WriteDialogScript(const DialogTemplate& dialog, int id);
