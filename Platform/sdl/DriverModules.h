#pragma once
// The GL driver's shared objects stay loaded for the rest of the process once a context has
// used them. Terminating a display or closing the window system's GL library would unload
// them, and whatever the driver keeps for itself until exit would then belong to no module:
// the leak checker could neither name nor ignore it, and the next context would load the
// whole driver again.

// Marks every shared object loaded now as never to be unloaded.
void PinLoadedModules();
