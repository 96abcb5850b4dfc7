// A settings write killed at random moments: the file is always whole, the old text or the
// new, and no line of it is ever lost.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/quarn_api.h"

namespace {

// Writes go round the keys by number modulo this count: value 19 goes to key 19, value 20 to key
// 0. Two digits in the key name hold up to 100 keys of equal length, so no key is the beginning of
// another.
const int kKeys = 20;
const int kKills = 300;
const char* const kFixedLines[] = {"! written by hand, kept by every write", "other.setting: 42", "zonaro.x: 7"};

std::string Key(int k) {
    char key[32];
    snprintf(key, sizeof key, "zonaro.key%02d:", k);
    return key;
}

// "wN.xxx.L": L x's, so a value cut anywhere no longer matches its own length.
std::string Value(unsigned n) {
    // 37 and 300 share no factor, so 300 consecutive numbers give every length from 0 to 299.
    // Value 8 has 296 x's and value 9 only 33, so the file shrinks as well as grows.
    size_t length = n * 37u % 300u;
    return "w" + std::to_string(n) + "." + std::string(length, 'x') + "." + std::to_string(length);
}

// Reads the number after the w, builds that value afresh and compares the two. "initial" passes
// without setting *n, so the caller must zero it first.
bool IsWholeValue(const std::string& value, unsigned* n) {
    if (value == "initial") return true;
    size_t dot = value.find('.'), last = value.rfind('.');
    // Length 0 is legal: value 0 is "w0..0", with two separate dots. A value cut before its second
    // dot has one dot or none and stops here.
    if (value.size() < 4 || value[0] != 'w' || dot == std::string::npos || last == dot) return false;
    *n = (unsigned)strtoul(value.c_str() + 1, NULL, 10);
    // Catches a cut in the last digits too: value 1 ends in ".37", and with only ".3" left it
    // differs from the rebuilt text.
    return value == Value(*n);
}

std::string ReadAll(const std::string& path, bool* exists) {
    FILE* f = fopen(path.c_str(), "rb");
    *exists = f != NULL;
    std::string text;
    if (!f) return text;
    // Binary mode keeps each \r\n as written, which Lines needs to split on.
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    fclose(f);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The added mark makes an unterminated tail fail the comparisons that follow, even if its text
    // is otherwise complete.
    if (start < text.size()) lines.push_back(text.substr(start) + "<unended>");
    return lines;
}

int CountTemporaryFiles(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "~*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    // FindFirstFileA has already delivered one match, so it is counted before the next is asked
    // for.
    do ++count; while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // The pattern also matches "." and ".."; deleting those simply fails. The files must go
        // first, since RemoveDirectoryA takes only an empty folder.
        do DeleteFileA((folder + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The writing process: the test starts this program again with only this test selected.
// It writes key after key through the host until it is killed.
TEST(InterruptedWrite, DISABLED_WriterLoop) {
    char file[MAX_PATH] = "", event[64] = "";
    ASSERT_TRUE(GetEnvironmentVariableA("ZONARO_WRITER_FILE", file, sizeof file));
    ASSERT_TRUE(GetEnvironmentVariableA("ZONARO_WRITER_EVENT", event, sizeof event));
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, event);
    ASSERT_TRUE(ready != NULL);
    char first[16] = "";
    GetEnvironmentVariableA("ZONARO_WRITER_FIRST", first, sizeof first);
    // There is no exit condition: the parent's TerminateProcess ends this loop.
    for (unsigned n = (unsigned)atoi(first);; ++n) {
        WriteString(file, Key((int)(n % kKeys)).c_str(), Value(n).c_str());
        // Signalled once, after the first write has returned, so the parent's delay doesn't
        // include process start-up.
        if (ready) {
            SetEvent(ready);
            CloseHandle(ready);
            ready = NULL;
        }
    }
}

TEST(InterruptedWrite, KilledWritesLeaveTheWholeFileEveryTime) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "zonaro-kill-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    std::string file = folder + "zonaro.rc";
    std::string initial;
    for (const char* line : kFixedLines) initial += std::string(line) + "\r\n";
    for (int k = 0; k < kKeys; ++k) initial += Key(k) + " initial\r\n";
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_TRUE(f != NULL);
    fwrite(initial.data(), 1, initial.size(), f);
    fclose(f);

    std::string eventName = "zonaro-writer-" + std::to_string(GetCurrentProcessId());
    // Auto-reset: the parent's successful wait clears the event, so the next round waits for its
    // own writer.
    HANDLE ready = CreateEventA(NULL, FALSE, FALSE, eventName.c_str());
    ASSERT_TRUE(ready != NULL);
    SetEnvironmentVariableA("ZONARO_WRITER_FILE", file.c_str());
    SetEnvironmentVariableA("ZONARO_WRITER_EVENT", eventName.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    std::string command = std::string("\"") + self +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=InterruptedWrite.DISABLED_WriterLoop";

    std::mt19937 random(20261222);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    unsigned next = 1, newest = 0;
    int changed = 0;
    std::string before = initial;
    for (int kill = 0; kill < kKills && !testing::Test::HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Each writer goes on from the newest value seen, so values keep growing.
        SetEnvironmentVariableA("ZONARO_WRITER_FIRST", std::to_string(next).c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        ASSERT_TRUE(CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
        // Only remembered here and asserted after the kill, so a writer that never signals isn't
        // left running when the test stops.
        bool started = WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0;
        // Killed from 0 to 20 ms after its first write, at a microsecond's grain.
        LARGE_INTEGER from, now;
        QueryPerformanceCounter(&from);
        // Multiplied before dividing to keep the precision: a draw of 5000 at 10,000,000 ticks a
        // second gives 50,000 ticks, or 5 ms.
        long long wait = (long long)(random() % 20000) * frequency.QuadPart / 1000000;
        do QueryPerformanceCounter(&now);
        while (now.QuadPart - from.QuadPart < wait);
        TerminateProcess(pi.hProcess, 9);
        // TerminateProcess returns before the process is gone; reading must wait until it can no
        // longer touch the file.
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_TRUE(started);

        bool exists = false;
        std::string text = ReadAll(file, &exists);
        ASSERT_TRUE(exists);
        std::vector<std::string> lines = Lines(text);
        // Must be fatal: the indexing below relies on this many lines.
        ASSERT_EQ(lines.size(), (size_t)(kKeys + 3)) << text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], kFixedLines[i]);
        for (int k = 0; k < kKeys; ++k) {
            const std::string& l = lines[3 + k];
            std::string key = Key(k);
            ASSERT_EQ(l.compare(0, key.size() + 1, key + " "), 0) << l;
            unsigned n = 0;
            ASSERT_TRUE(IsWholeValue(l.substr(key.size() + 1), &n)) << l;
            if (n > newest) newest = n;
        }
        // The writer's first value has a number above all those in the file, so one finished write
        // is enough to make the text differ.
        changed += text != before;
        before = text;
        // With 45 the newest found, the next writer starts at 46, on key 6; a write that was cut
        // off before it reached the file has its number used again.
        next = newest + 1;
    }
    CloseHandle(ready);
    // The writers did get on with it between the kills.
    EXPECT_GE(newest, (unsigned)kKills);
    EXPECT_EQ(changed, kKills);   // each writer was killed only after its first write
    printf("%d kills, %u writes seen, file changed after %d kills, %d temporary files left\n", kKills,
           newest, changed, CountTemporaryFiles(folder));
    RemoveFolder(folder);
}

}  // namespace
