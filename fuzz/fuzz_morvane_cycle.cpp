// One Morvane machine driven by arbitrary bytes through its whole cycle
// (fuzz/morvane_cycle_check.h): any failure of the check aborts with what failed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "morvane_cycle_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string failure = morvane_check::CheckMorvaneCycle(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "morvane cycle check: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
