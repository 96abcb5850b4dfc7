// Recognising a broadcast text and splitting an "@Zonaro" command into its words.
#pragma once
#include "common/text.h"

// The host's tokenizer and fragment search have these shapes; the plugin passes the host's
// own, native tests and the fuzzer pass the stand-in host's portable ones.
typedef int (*BroadcastTokenizer)(const char* text, char** tokens, unsigned count, char* remainder);
typedef bool (*BroadcastContains)(const char* text, const char* fragment);

enum BroadcastKind {
    BROADCAST_IGNORED = 0,   // neither a host request nor a text with "@Zonaro"
    BROADCAST_SHOW_PLUGINS,  // "@QNShowPlugins" while floating
    BROADCAST_HIDE_PLUGINS,  // "@QNHidePlugins" while floating
    BROADCAST_COMMAND        // holds "@Zonaro"; command tells which, if any
};

// In the order they are tested.
enum BroadcastCommand {
    COMMAND_UNKNOWN = 0,
    COMMAND_CHANGE_TO,
    COMMAND_TOGGLE_ONLINE_MODE,
    COMMAND_TOGGLE_12_HOUR_DISPLAY,
    COMMAND_TOGGLE_AUTO_CYCLE,
    COMMAND_TOGGLE_ALWAYS_ON_TOP,
    COMMAND_TOGGLE_SNAP_WINDOW_TO_EDGE,
    COMMAND_TOGGLE_TRANSPARENCY,
    COMMAND_TOGGLE_DOCKED_TO_SLIT,
    COMMAND_EDIT_WORLD_TIMES,
    COMMAND_SYNCHRONIZE,
    COMMAND_README,
    COMMAND_ABOUT,
    COMMAND_RELOAD_WORLD_TIMES,
    COMMAND_COUNT
};

// Every buffer holds TEXT_SIZE bytes, the size the host's tokenizer fills.
struct BroadcastRequest {
    BroadcastKind kind;
    BroadcastCommand command;        // COMMAND_UNKNOWN unless kind is BROADCAST_COMMAND
    char text[TEXT_SIZE];            // the working copy, cut at its last byte
    char firstWord[TEXT_SIZE];       // not examined further
    char commandWord[TEXT_SIZE];
    char remainder[TEXT_SIZE];       // the argument, as the tokenizer left it
};

// Copies text into request->text and, when it is a command, splits it. The host's show and
// hide requests count only while floating; docked, they are ignored like any other text.
void ReadBroadcast(const char* text, bool floating, BroadcastContains contains,
                   BroadcastTokenizer tokenize, BroadcastRequest* request);

// The command word of a command, as the context menu and senders spell it.
const char* BroadcastCommandName(BroadcastCommand command);
// The first command whose name equals word without regard to case, else COMMAND_UNKNOWN.
BroadcastCommand FindBroadcastCommand(const char* word);
// Commands that change the floating window only; while docked they do nothing at all.
bool IsFloatingOnlyCommand(BroadcastCommand command);
