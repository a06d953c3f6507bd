/*
 * Sends debugger text to standard error, ignoring null text and flushing each write.
 */
#include "Platform/system/Debug.h"

#include <cstdio>

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
