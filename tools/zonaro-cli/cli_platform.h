// What zonaro-cli asks of the system it runs on: the computer's own zone, and a console that
// shows UTF-8 as written. One file for POSIX systems, one for Windows.
#pragma once
#include <stddef.h>
#include <stdio.h>

// The computer's local time minus UTC at the instant (seconds since 1970), daylight saving
// included: from TZ or the system's zone on POSIX systems, from the system's zone on Windows
// (as the tooltip takes it). 0 when the system cannot tell.
long ComputerZoneOffsetAt(long long utcSecond);

// Writes UTF-8 text to stream. A Windows console gets its characters (WriteConsoleW), so that
// it shows them as written whatever its code page; a file, a pipe or a POSIX terminal gets
// the bytes.
void WriteText(FILE* stream, const char* text, size_t length);
