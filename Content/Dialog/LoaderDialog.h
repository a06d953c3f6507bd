#pragma once
// The settings dialog's template: caption, frame and the eleven controls at their places
// (dialog units of the 8-point "MS Sans Serif" layout).

#include "Platform/dialog/DialogTemplate.h"

DialogTemplate LoaderDialogTemplate();
