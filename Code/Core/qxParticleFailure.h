#pragma once
// How the particle engine reports a failure: one log line, kept as the last error too, so
// that tools without a log can show it.

#include <cstdarg>

#include "Platform/common/PrintfFormat.h"

// Formats the message, logs it and keeps it; returns -1 for the caller to pass on.
int QXPE_Fail(const char* format, ...) PRINTF_FORMAT(1, 2);
