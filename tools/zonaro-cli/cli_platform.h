// What zonaro-cli asks of the system it runs on: the computer's own zone, and a console that
// shows UTF-8 as written. One file for POSIX systems, one for Windows.
#pragma once

// The computer's local time minus UTC at the instant (seconds since 1970), daylight saving
// included: from TZ or the system's zone on POSIX systems, from the system's zone on Windows
// (as the tooltip takes it). 0 when the system cannot tell.
long ComputerZoneOffsetAt(long long utcSecond);

// When standard output is a console that would show UTF-8 bytes in another code page, makes it
// show them as written for the rest of the run (the console's code page is restored at exit);
// a file or a pipe gets UTF-8 unchanged.
void PrepareConsoleOutput();
