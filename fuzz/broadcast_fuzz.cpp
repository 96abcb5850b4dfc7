// Fuzzes the recognition and split of broadcast texts with the stand-in host's tokenizer and search.
#include "minihost/core/contains.h"
#include "minihost/core/tokenize.h"
#include "window/broadcast_text.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static int Tokenize(const char* text, char** tokens, unsigned count, char* remainder) {
    return TokenizeLine(text, tokens, count, TEXT_SIZE, remainder, TEXT_SIZE);
}

static BroadcastRequest gRequest;

static void Check(bool holds) {
    if (!holds) abort();
}

static bool Terminated(const char* buffer) {
    return memchr(buffer, '\0', TEXT_SIZE) != NULL;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says docked or floating; the rest is the text, ended by its first zero.
    if (size < 1) return 0;
    bool floating = (data[0] & 1) != 0;
    char* text = (char*)malloc(size);   // exactly the text and its zero, so overreads are caught
    if (!text) return 0;
    memcpy(text, data + 1, size - 1);
    text[size - 1] = '\0';

    // Stale words from the last input must never survive into this one.
    memset(&gRequest, 'x', sizeof gRequest);
    ReadBroadcast(text, floating, ContainsNoCase, Tokenize, &gRequest);

    size_t length = strlen(text);
    size_t kept = length < TEXT_SIZE - 1 ? length : TEXT_SIZE - 1;
    Check(strlen(gRequest.text) == kept && memcmp(gRequest.text, text, kept) == 0);
    Check(Terminated(gRequest.firstWord) && Terminated(gRequest.commandWord) && Terminated(gRequest.remainder));
    bool show = floating && CompareNoCase(gRequest.text, "@QNShowPlugins") == 0;
    bool hide = floating && CompareNoCase(gRequest.text, "@QNHidePlugins") == 0;
    bool zonaro = ContainsNoCase(gRequest.text, "@Zonaro");
    BroadcastKind expected = show   ? BROADCAST_SHOW_PLUGINS
                             : hide ? BROADCAST_HIDE_PLUGINS
                             : zonaro ? BROADCAST_COMMAND
                                      : BROADCAST_IGNORED;
    Check(gRequest.kind == expected);
    if (gRequest.kind != BROADCAST_COMMAND) {
        Check(gRequest.command == COMMAND_UNKNOWN);
        Check(!gRequest.firstWord[0] && !gRequest.commandWord[0] && !gRequest.remainder[0]);
    } else if (gRequest.command != COMMAND_UNKNOWN) {
        Check(CompareNoCase(gRequest.commandWord, BroadcastCommandName(gRequest.command)) == 0);
    } else {
        for (int c = COMMAND_UNKNOWN + 1; c < COMMAND_COUNT; ++c)
            Check(CompareNoCase(gRequest.commandWord, BroadcastCommandName((BroadcastCommand)c)) != 0);
    }
    // The words come from the copy, in order: nothing is invented.
    Check(strlen(gRequest.firstWord) + strlen(gRequest.commandWord) + strlen(gRequest.remainder) <= kept);
    free(text);
    return 0;
}
