// The user's own programs, in place of the shell's "open": an address is
// opened in the user's web browser. Only http and https addresses are
// opened; anything else (files, other schemes, text with blanks or control
// bytes) is refused and reported to the log sink, so text from a page or a
// peer can never start a program or open a file.
//
// The desktop backend starts `xdg-open` with posix_spawn (no shell reads
// the address); the recording backend, which tests select, keeps the
// addresses it was asked to open.
#pragma once

#include <string>
#include <vector>

namespace platform::shell {

// Where refusals and failures are reported, one finished line each: the
// program hands its log here as it starts (the shell sits below the log).
// Null, the default, drops them.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

// True when the address was handed to the browser.
bool OpenAddress(const char* url);

// Whether `url` is an address that OpenAddress opens.
bool IsOpenableAddress(const char* url);

// Tests: addresses are recorded instead of opened (true) or opened again (false).
void UseRecordingShell(bool on);
// The addresses opened while recording, oldest first; TakeRecordedOpens empties the list.
std::vector<std::string> TakeRecordedOpens();

}  // namespace platform::shell
