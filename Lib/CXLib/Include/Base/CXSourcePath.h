#pragma once
// The one form in which log records name a source file: the file's own name, as a compiler's
// messages name it ("NetLog.cpp"), without the folders before it. Worked out at compile time from
// __FILE__, whatever path the build gave the compiler (relative or absolute, '/' or '\').

#include <cstddef>

template <size_t N>
struct CXSourcePathText {
    char sz[N] = {};
};

// The record form of a source path (see above).
template <size_t N>
constexpr CXSourcePathText<N> CXMakeSourcePath(const char (&path)[N])
{
    const size_t length = N - 1;
    size_t from = 0;
    for (size_t i = 0; i < length; ++i)
        if (path[i] == '/' || path[i] == '\\')
            from = i + 1;
    CXSourcePathText<N> out;
    size_t n = 0;
    for (size_t i = from; i < length; ++i)
        out.sz[n++] = path[i];
    out.sz[n] = '\0';
    return out;
}

// The record form of the file this macro is written in, as a string with static storage.
#define CX_SOURCE_FILE                                                                             \
    ([]() -> const char* {                                                                         \
        static constexpr auto s_Path = CXMakeSourcePath(__FILE__);                                 \
        return s_Path.sz;                                                                          \
    }())
