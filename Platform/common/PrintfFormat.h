#pragma once
// The attribute that has the compiler check a printf-like function's format against its
// arguments. MinGW's compiler checks `printf` by the old Windows C runtime's rules (no %zu);
// the project's programs print with the C99 functions (__USE_MINGW_ANSI_STDIO), whose rules
// are GNU's there.

#if defined(__MINGW32__)
#define PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif
