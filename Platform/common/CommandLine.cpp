/*
 * Stores the argument count and array for later reads; -1 marks that none were recorded, and a
 * negative count is kept as 0.
 */
#include "Platform/common/CommandLine.h"

namespace {
int g_count = -1;
char** g_arguments = nullptr;
}  // namespace

void SetProgramArguments(int count, char** arguments) {
    g_count = count < 0 ? 0 : count;
    g_arguments = arguments;
}

bool GetProgramArguments(int& count, char**& arguments) {
    if (g_count < 0) return false;
    count = g_count;
    arguments = g_arguments;
    return true;
}
