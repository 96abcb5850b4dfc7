// Reading a text file one physical line at a time into a bounded buffer.
#pragma once
#include <stddef.h>
#include <stdio.h>

enum RawLineResult { RAW_LINE_END = -1, RAW_LINE_OK = 0, RAW_LINE_TOO_LONG = 1 };
// Reads the next line (without its line end: CR LF, LF or a lone CR) into buffer. A line
// that does not fit is reported as RAW_LINE_TOO_LONG with buffer empty and the whole line
// consumed, so the next call starts at the next line. NUL bytes inside a line end the text
// at that byte.
RawLineResult ReadRawLine(FILE* file, char* buffer, size_t size);

enum CommandLineResult { COMMAND_LINE_END = -1, COMMAND_LINE_OK = 0, COMMAND_LINE_TOO_LONG = 1, COMMAND_LINE_BLANK = 2 };
// Reads the next physical line as the host's command reader delivers it: without the blanks,
// tabs and CRs at either end. A line of nothing else is COMMAND_LINE_BLANK; a line that does
// not fit is COMMAND_LINE_TOO_LONG. Buffer is empty unless the result is COMMAND_LINE_OK.
CommandLineResult ReadCommandLine(FILE* file, char* buffer, size_t size);
// At the start of a file: steps over a UTF-8 byte order mark, else leaves the file where it
// was. Gives whether there was one.
bool SkipByteOrderMark(FILE* file);
