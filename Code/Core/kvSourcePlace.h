#pragma once
// The file and line of a call, taken where the call is written (as a default argument).
// std::source_location would do, but the browser build's C++ library does not have it yet;
// both compilers give the same through their __builtin_FILE/__builtin_LINE.

struct kvSourcePlace {
    static constexpr kvSourcePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return kvSourcePlace{file, line};
    }
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }

    const char* file_;
    unsigned line_;
};
