// Reading a text file one physical line at a time into a bounded buffer.
#include "minihost/core/line_reader.h"

#include <string.h>

// A line ends at CR LF, LF or a CR alone (files saved by old Mac editors). Only the text up
// to a NUL byte counts towards the length, so a line cut by a NUL is never too long.
RawLineResult ReadRawLine(FILE* file, char* buffer, size_t size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!file) return RAW_LINE_END;
    size_t length = 0;
    bool any = false, ended = false, tooLong = false;
    int c;
    while ((c = getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            int next = getc(file);
            if (next != '\n' && next != EOF) ungetc(next, file);
            break;
        }
        if (ended || tooLong) continue;
        if (c == '\0') {
            ended = true;
            continue;
        }
        if (!buffer || length + 1 >= size) {
            tooLong = true;
            continue;
        }
        buffer[length++] = (char)c;
    }
    if (!any) return RAW_LINE_END;
    if (tooLong) {
        if (buffer && size > 0) buffer[0] = '\0';
        return RAW_LINE_TOO_LONG;
    }
    if (buffer && size > 0) buffer[length] = '\0';
    return RAW_LINE_OK;
}

static bool IsBlankOrCr(char c) { return c == ' ' || c == '\t' || c == '\r'; }

CommandLineResult ReadCommandLine(FILE* file, char* buffer, size_t size) {
    if (!buffer || size == 0) {   // nothing fits: the line is consumed all the same
        RawLineResult skipped = ReadRawLine(file, NULL, 0);
        return skipped == RAW_LINE_END ? COMMAND_LINE_END : skipped == RAW_LINE_OK ? COMMAND_LINE_BLANK : COMMAND_LINE_TOO_LONG;
    }
    RawLineResult raw = ReadRawLine(file, buffer, size);
    if (raw == RAW_LINE_END) return COMMAND_LINE_END;
    if (raw == RAW_LINE_TOO_LONG) return COMMAND_LINE_TOO_LONG;
    size_t end = strlen(buffer), start = 0;
    while (end > 0 && IsBlankOrCr(buffer[end - 1])) --end;
    while (start < end && IsBlankOrCr(buffer[start])) ++start;
    memmove(buffer, buffer + start, end - start);
    buffer[end - start] = '\0';
    return start == end ? COMMAND_LINE_BLANK : COMMAND_LINE_OK;
}

bool SkipByteOrderMark(FILE* file) {
    if (!file) return false;
    long start = ftell(file);
    if (start < 0) return false;
    static const unsigned char mark[3] = {0xEF, 0xBB, 0xBF};
    for (int i = 0; i < 3; ++i) {
        if (getc(file) != mark[i]) {
            fseek(file, start, SEEK_SET);
            return false;
        }
    }
    return true;
}
