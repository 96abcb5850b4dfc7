// zonaro-cli's help: the tool's own text and each command's, as --help prints them.
#pragma once

// The whole tool: its commands, what a ZONE is, its exit codes.
extern const char kToolHelp[];
// What a run without a command prints (on standard error, with exit 2).
extern const char kShortUsage[];

// A command's text (usage, what it does, its options, its exit codes); null for no such command.
const char* CommandHelp(const char* command);
