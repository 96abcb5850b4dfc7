// Recognition and split of broadcast texts; no Windows API, so it is unit-tested and fuzzed natively.
#include "window/broadcast_text.h"

// Sorts a broadcast into show, hide, command or ignored, and looks up a command's second word in
// this table. BroadcastCommand values index the table, so both must keep the same order; a name
// left out would shift the later ones and leave a null pointer at the end.
static const char* const kCommandNames[COMMAND_COUNT] = {
    "",
    "ChangeTo",
    "ToggleOnlineMode",
    "Toggle12HourDisplay",
    "ToggleAutoCycle",
    "ToggleAlwaysOnTop",
    "ToggleSnapWindowToEdge",
    "ToggleTransparency",
    "ToggleDockedToSlit",
    "EditWorldTimes",
    "Synchronize",
    "Readme",
    "About",
    "ReloadWorldTimes",
};

const char* BroadcastCommandName(BroadcastCommand command) {
    // Values outside the named commands give an empty string, never null or a read past the table.
    if (command <= COMMAND_UNKNOWN || command >= COMMAND_COUNT) return "";
    return kCommandNames[command];
}

BroadcastCommand FindBroadcastCommand(const char* word) {
    for (int c = COMMAND_UNKNOWN + 1; c < COMMAND_COUNT; ++c)
        if (CompareNoCase(word, kCommandNames[c]) == 0) return (BroadcastCommand)c;
    return COMMAND_UNKNOWN;
}

bool IsFloatingOnlyCommand(BroadcastCommand command) {
    return command == COMMAND_TOGGLE_ALWAYS_ON_TOP || command == COMMAND_TOGGLE_SNAP_WINDOW_TO_EDGE ||
           command == COMMAND_TOGGLE_TRANSPARENCY;
}

void ReadBroadcast(const char* text, bool floating, BroadcastContains contains,
                   BroadcastTokenizer tokenize, BroadcastRequest* request) {
    request->kind = BROADCAST_IGNORED;
    request->command = COMMAND_UNKNOWN;
    // A text of TEXT_SIZE characters or more is cut at the copy's end.
    CopyText(request->text, sizeof request->text, text ? text : "");
    // Emptied before the early returns, since the caller may pass an uninitialised record.
    request->firstWord[0] = '\0';
    request->commandWord[0] = '\0';
    request->remainder[0] = '\0';
    if (floating) {
        if (CompareNoCase(request->text, "@QNShowPlugins") == 0) {
            request->kind = BROADCAST_SHOW_PLUGINS;
            return;
        }
        if (CompareNoCase(request->text, "@QNHidePlugins") == 0) {
            request->kind = BROADCAST_HIDE_PLUGINS;
            return;
        }
    }
    // The fragment may stand anywhere in the text; the first word is not compared.
    if (!contains(request->text, "@Zonaro")) return;
    request->kind = BROADCAST_COMMAND;
    char* words[2] = {request->firstWord, request->commandWord};
    // "@Zonaro ChangeTo Oslo" gives commandWord "ChangeTo", so command 1, and remainder "Oslo". An
    // unlisted word stays BROADCAST_COMMAND with COMMAND_UNKNOWN.
    tokenize(request->text, words, 2, request->remainder);
    request->command = FindBroadcastCommand(request->commandWord);
}
