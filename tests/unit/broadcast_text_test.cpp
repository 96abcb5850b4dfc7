// Broadcast texts: which are host requests or commands, how a command splits, and long texts.
#include "minihost/core/contains.h"
#include "minihost/core/tokenize.h"
#include "window/broadcast_text.h"

#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>

// Each text goes through ReadBroadcast, with the search and the splitter passed in as functions,
// and the filled request is then compared field by field; command names are also looked up
// directly, with no text around them. Tokenize fits TokenizeLine to the shape ReadBroadcast calls:
// it gives TEXT_SIZE as the limit for the tokens and for the remainder, so the buffers handed to
// it must be that large.
static int Tokenize(const char* text, char** tokens, unsigned count, char* remainder) {
    return TokenizeLine(text, tokens, count, TEXT_SIZE, remainder, TEXT_SIZE);
}

// Too large for the test's stack frame several times over; one per call keeps rows apart.
static std::unique_ptr<BroadcastRequest> Read(const char* text, bool floating) {
    std::unique_ptr<BroadcastRequest> request(new BroadcastRequest);
    // The fill leaves no terminator in the request, so a string that ReadBroadcast forgets to
    // write cannot pass for an empty one. It also means the request has to stay plain data that
    // may be overwritten bytewise.
    memset(request.get(), 'x', sizeof *request);   // stale bytes must not survive
    ReadBroadcast(text, floating, ContainsNoCase, Tokenize, request.get());
    return request;
}

TEST(BroadcastText, RecognisesRequestsAndSplitsCommands) {
    struct Row {
        const char* text;
        bool floating;
        BroadcastKind kind;
        // COMMAND_UNKNOWN stands both for texts that are no command and for commands with an
        // unlisted name; only kind tells the two apart.
        BroadcastCommand command;
        const char* first;
        const char* word;
        // What follows the command word, with the blanks before it skipped and those at its end
        // kept: "ChangeTo   New York " leaves "New York ". Quotes group a word and are dropped, so
        // "Toggle Online" in quotes is one command word and "Mode" remains.
        const char* remainder;
    } rows[] = {
        {"@QNShowPlugins", true, BROADCAST_SHOW_PLUGINS, COMMAND_UNKNOWN, "", "", ""},
        {"@qnshowplugins", true, BROADCAST_SHOW_PLUGINS, COMMAND_UNKNOWN, "", "", ""},
        {"@QNHidePlugins", true, BROADCAST_HIDE_PLUGINS, COMMAND_UNKNOWN, "", "", ""},
        {"@QNShowPlugins", false, BROADCAST_IGNORED, COMMAND_UNKNOWN, "", "", ""},   // docked
        {"@QNHidePlugins", false, BROADCAST_IGNORED, COMMAND_UNKNOWN, "", "", ""},
        {"@QNHidePlugins now", true, BROADCAST_IGNORED, COMMAND_UNKNOWN, "", "", ""},   // whole text only
        {"", true, BROADCAST_IGNORED, COMMAND_UNKNOWN, "", "", ""},
        {"Zonaro ToggleAutoCycle", true, BROADCAST_IGNORED, COMMAND_UNKNOWN, "", "", ""},
        {"@Zonaro", true, BROADCAST_COMMAND, COMMAND_UNKNOWN, "@Zonaro", "", ""},
        {"@Zonaro NoSuchCommand", false, BROADCAST_COMMAND, COMMAND_UNKNOWN, "@Zonaro", "NoSuchCommand", ""},
        {"@Zonaro togglealwaysontop", true, BROADCAST_COMMAND, COMMAND_TOGGLE_ALWAYS_ON_TOP, "@Zonaro",
         "togglealwaysontop", ""},
        {"@ZONARO TOGGLEAUTOCYCLE and more words", false, BROADCAST_COMMAND, COMMAND_TOGGLE_AUTO_CYCLE,
         "@ZONARO", "TOGGLEAUTOCYCLE", "and more words"},
        {"  @Zonaro\tChangeTo   New York ", true, BROADCAST_COMMAND, COMMAND_CHANGE_TO, "@Zonaro", "ChangeTo",
         "New York "},
        {"@Zonaro ChangeTo", true, BROADCAST_COMMAND, COMMAND_CHANGE_TO, "@Zonaro", "ChangeTo", ""},
        // "@Zonaro" anywhere makes a command; the first word is not examined.
        {"hello@zonaro.example Readme", true, BROADCAST_COMMAND, COMMAND_README, "hello@zonaro.example",
         "Readme", ""},
        {"@Zonaro ToggleTransparencyX", true, BROADCAST_COMMAND, COMMAND_UNKNOWN, "@Zonaro",
         "ToggleTransparencyX", ""},
        {"@Zonaro \"Toggle Online\" Mode", true, BROADCAST_COMMAND, COMMAND_UNKNOWN, "@Zonaro", "Toggle Online",
         "Mode"},
    };
    for (const Row& r : rows) {
        // Some texts appear twice, floating and docked, so the trace needs the mode to tell the
        // rows apart.
        SCOPED_TRACE(std::string(r.text) + (r.floating ? " floating" : " docked"));
        auto request = Read(r.text, r.floating);
        // The text is copied even when the request is ignored.
        EXPECT_STREQ(request->text, r.text);
        EXPECT_EQ(request->kind, r.kind);
        EXPECT_EQ(request->command, r.command);
        EXPECT_STREQ(request->firstWord, r.first);
        EXPECT_STREQ(request->commandWord, r.word);
        EXPECT_STREQ(request->remainder, r.remainder);
    }
}

TEST(BroadcastText, EveryCommandNameIsFoundInAnyCaseInTableOrder) {
    // A name matches only as a whole: the prefix "Toggle" and "About " with its trailing blank
    // both stay unknown.
    struct Row { const char* word; BroadcastCommand command; bool floatingOnly; } rows[] = {
        {"changeto", COMMAND_CHANGE_TO, false},
        {"TOGGLEONLINEMODE", COMMAND_TOGGLE_ONLINE_MODE, false},
        {"Toggle12hourDisplay", COMMAND_TOGGLE_12_HOUR_DISPLAY, false},
        {"toggleAutoCycle", COMMAND_TOGGLE_AUTO_CYCLE, false},
        {"ToggleAlwaysOnTop", COMMAND_TOGGLE_ALWAYS_ON_TOP, true},
        {"togglesnapwindowtoedge", COMMAND_TOGGLE_SNAP_WINDOW_TO_EDGE, true},
        {"ToggleTransparency", COMMAND_TOGGLE_TRANSPARENCY, true},
        {"toggledockedtoslit", COMMAND_TOGGLE_DOCKED_TO_SLIT, false},
        {"EDITWORLDTIMES", COMMAND_EDIT_WORLD_TIMES, false},
        {"synchronize", COMMAND_SYNCHRONIZE, false},
        {"README", COMMAND_README, false},
        {"about", COMMAND_ABOUT, false},
        {"reloadWorldTimes", COMMAND_RELOAD_WORLD_TIMES, false},
        {"", COMMAND_UNKNOWN, false},
        {"Toggle", COMMAND_UNKNOWN, false},
        {"About ", COMMAND_UNKNOWN, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        EXPECT_EQ(FindBroadcastCommand(r.word), r.command);
        EXPECT_EQ(IsFloatingOnlyCommand(r.command), r.floatingOnly);
        // The unknown command's name is empty, so comparing it with a word such as "Toggle" would
        // fail.
        if (r.command != COMMAND_UNKNOWN) {
            EXPECT_EQ(CompareNoCase(BroadcastCommandName(r.command), r.word), 0);
        }
    }
    // Values that stand for no command give an empty string, not null; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(BroadcastCommandName(COMMAND_UNKNOWN), "");
    EXPECT_STREQ(BroadcastCommandName(COMMAND_COUNT), "");
}

// The copy holds at most TEXT_SIZE - 1 characters; the rest of a longer text is dropped.
TEST(BroadcastText, LongTextsAreCutAtTheWorkingCopysEnd) {
    const std::string head = "@Zonaro ChangeTo ";
    // Lengths of the whole text, the 17 characters of head included, on both sides of the limit
    // and far past it.
    struct Row { size_t length; } rows[] = {{TEXT_SIZE - 2}, {TEXT_SIZE - 1}, {TEXT_SIZE}, {TEXT_SIZE + 1}, {10000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        std::string text = head + std::string(r.length - head.size(), 'n');
        auto request = Read(text.c_str(), true);
        // A text of TEXT_SIZE - 1 characters survives whole, one of TEXT_SIZE loses its last
        // character, and one of 10000 is cut to the same TEXT_SIZE - 1.
        size_t kept = r.length < TEXT_SIZE ? r.length : TEXT_SIZE - 1;
        EXPECT_EQ(std::string(request->text), text.substr(0, kept));
        EXPECT_EQ(request->command, COMMAND_CHANGE_TO);
        EXPECT_EQ(std::string(request->remainder), text.substr(head.size(), kept - head.size()));
    }
    // Cut inside "@Zonaro": no command is left.
    std::string late = std::string(TEXT_SIZE - 4, ' ') + "@Zonaro About";
    // After TEXT_SIZE - 4 blanks the copy has room for three more characters, "@Zo". The result
    // shows that the search runs on the cut copy and not on the caller's text.
    EXPECT_EQ(Read(late.c_str(), true)->kind, BROADCAST_IGNORED);
}
