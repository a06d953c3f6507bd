/*
 * Keeps the engine's last failure in one fixed 256-byte buffer and logs it: QXPE_Fail writes the
 * buffer, and QXPE_LastError reads it.
 */
#include "Code/Core/qxParticleFailure.h"

#include <cstdio>

#include "Code/Core/kvUtility.h"
#include "Code/Core/qxParticleEngine.h"

namespace {
char g_lastError[256] = "";
}

int QXPE_Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_lastError, sizeof g_lastError, format, args);
    va_end(args);
    kvLog(g_lastError, 0);
    return -1;
}

const char* QXPE_LastError() { return g_lastError; }
