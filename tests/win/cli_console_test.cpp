// zonaro-cli.exe's names on a Windows console and through a pipe: a console shows them as
// written, whatever its code page, which is the same after the run; a pipe gets UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/win/support/run_cli.h"

namespace {

const std::string kNames = std::string("\"") + ZONARO_SOURCE_DIR + "/tests/fixtures/lists/names.ini\" --at 2026-07-01T12:00Z";

// The console's text from its first row on, its rows' trailing blanks dropped.
std::wstring ConsoleText() {
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    GetConsoleScreenBufferInfo(out, &info);
    std::wstring text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(info.dwSize.X, L' ');
        DWORD got = 0;
        COORD at = {0, row};
        ReadConsoleOutputCharacterW(out, &line[0], info.dwSize.X, at, &got);
        line.resize(got);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    CloseHandle(out);
    return text;
}

void ClearConsole() {
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    GetConsoleScreenBufferInfo(out, &info);
    DWORD written;
    COORD origin = {0, 0};
    FillConsoleOutputCharacterW(out, L' ', (DWORD)info.dwSize.X * info.dwSize.Y, origin, &written);
    SetConsoleCursorPosition(out, origin);
    CloseHandle(out);
}

std::string Utf8(const std::wstring& text) {
    char bytes[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), bytes, sizeof bytes, NULL, NULL);
    return std::string(bytes, n > 0 ? n : 0);
}

const wchar_t kExpected[] = L"S\u00e3o_Paulo\t09:00\nZ\u00fcrich\t14:00\nKrak\u00f3w\t14:00\n\u0141\u00f3d\u017a\t14:00\n";

// What a console shows for the tab-separated lines: tabs become blanks up to the next stop.
std::wstring ShownWithTabs(const std::wstring& text) {
    std::wstring shown;
    size_t column = 0;
    for (wchar_t c : text) {
        if (c == L'\t') {
            do shown += L' ', ++column;
            while (column % 8);
        } else if (c == L'\n') {
            shown += c;
            column = 0;
        } else {
            shown += c, ++column;
        }
    }
    return shown;
}

TEST(CliConsole, NamesShowAsWrittenInEveryCodePageWhichIsKept) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    for (UINT codePage : {437u, 850u, 1252u, 65001u}) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(SetConsoleOutputCP(codePage));
        ClearConsole();
        EXPECT_EQ(RunCliOnConsole("times " + kNames + " --here UTC"), 0);
        std::wstring text = ConsoleText();
        std::wstring lines = ShownWithTabs(kExpected);
        // The times follow the line that says whose clock they are read against.
        EXPECT_NE(text.find(L"Seen from UTC (--here)\n" + lines), std::wstring::npos) << Utf8(text);
        EXPECT_EQ(GetConsoleOutputCP(), codePage);
    }
    FreeConsole();
}

TEST(CliConsole, APipeGetsUtf8) {
    std::string out;
    ASSERT_EQ(RunCliToPipe("times " + kNames + " --here UTC", &out), 0);
    EXPECT_EQ(out, "S\xC3\xA3o_Paulo\t09:00\r\nZ\xC3\xBCrich\t14:00\r\nKrak\xC3\xB3w\t14:00\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\t14:00\r\n");
}

}  // namespace
