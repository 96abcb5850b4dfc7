// Starts zonaro-cli.exe as a user would: from a console, or with its output piped.
#include "tests/win/support/run_cli.h"

#include <windows.h>

// The started process (the caller waits for it and closes it), or null.
static HANDLE Run(const std::string& arguments, HANDLE output, HANDLE errors) {
    std::string line = std::string("\"") + ZONARO_CLI_EXE + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = output;
    si.hStdError = errors;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) return NULL;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

static int Finish(HANDLE process) {
    WaitForSingleObject(process, 60000);
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return (int)code;
}

int RunCliToPipe(const std::string& arguments, std::string* out) {
    out->clear();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE process = Run(arguments, writeEnd, GetStdHandle(STD_ERROR_HANDLE));
    CloseHandle(writeEnd);  // the child holds the only write end now: reading ends when it does
    if (!process) {
        CloseHandle(readEnd);
        return -1;
    }
    char buffer[4096];
    DWORD got;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, NULL) && got > 0) out->append(buffer, got);
    CloseHandle(readEnd);
    return Finish(process);
}

int RunCliOnConsole(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, NULL);
    if (console == INVALID_HANDLE_VALUE) return -1;
    HANDLE process = Run(arguments, console, console);
    CloseHandle(console);
    return process ? Finish(process) : -1;
}
