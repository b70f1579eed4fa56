#pragma once
// The debugger-output sink: the terminal.
// Stands in for: OutputDebugStringA.
// Not here: any buffering or filtering; each text goes to stderr in one write.

namespace platform {

// Writes the program's CP949 text to stderr as UTF-8, each CR LF line end as LF, so a UTF-8
// terminal shows it as written; a null text writes nothing.
void DebugOutput(const char* pszText);

}  // namespace platform
