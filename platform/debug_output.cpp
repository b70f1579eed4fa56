// The debugger-output sink: stderr, in the terminal's UTF-8 with LF line ends.
// Stands in for: OutputDebugStringA.
// Not here: a debugger connection; lines are not prefixed or buffered.

#include "platform/debug_output.h"

#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/codepage.h"

namespace platform {

void DebugOutput(const char* pszText)
{
    if (pszText == nullptr)
        return;
    std::string text;
    try {
        const std::string utf8 = Cp949ToUtf8(pszText);
        text.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i)
            if (utf8[i] != '\r' || i + 1 == utf8.size() || utf8[i + 1] != '\n')
                text += utf8[i];
    } catch (const std::bad_alloc&) {
        // Out of memory: the line goes out as given rather than not at all.
        text.clear();
    }
    const char* p = text.empty() ? pszText : text.data();
    size_t remaining = text.empty() ? std::strlen(pszText) : text.size();
    while (remaining > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, remaining);
        if (n <= 0)
            return;
        p += n;
        remaining -= static_cast<size_t>(n);
    }
}

}  // namespace platform
