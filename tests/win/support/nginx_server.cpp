// The nginx beside the test program, reached through the environment scripts/with-nginx.sh sets.
#include "tests/win/support/nginx_server.h"

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

// Puts a list where nginx serves it and reads back from nginx's log what was requested. Port,
// folder and log path all come through Environment, which gives an empty string for a variable
// that is unset or does not fit in 1024 bytes. NginxRequests reads the log from its start on each
// call, so earlier requests still in it are returned again.
static std::string Environment(const char* name) {
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n == 0 || n >= sizeof value ? std::string() : std::string(value, n);
}

int NginxPort() {
    return atoi(Environment("ZONARO_NGINX_PORT").c_str());
}

std::string NginxUrl(NginxValidators how) {
    // Indexed by NginxValidators, so the order must match the enum: NGINX_DATED is 1 and gives
    // "/dated/online.ini".
    static const char* const kPaths[] = {"full", "dated", "bare"};
    return "http://127.0.0.1:" + std::to_string(NginxPort()) + "/" + kPaths[how] + "/online.ini";
}

static std::string ServedList() {
    return Environment("ZONARO_NGINX_ROOT") + "\\online.ini";
}

// Written beside the served file and moved over it, so nginx never serves half a list.
bool PublishList(const std::string& bytes, long long writtenAt) {
    std::string temp = ServedList() + ".new";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL) && written == bytes.size();
    if (ok && writtenAt) {
        ULARGE_INTEGER t;
        // FILETIME counts 100 ns steps from 1601, which is 11644473600 seconds before 1970;
        // writtenAt 1 becomes 116444736010000000.
        t.QuadPart = (unsigned long long)(writtenAt + 11644473600ll) * 10000000ull;
        FILETIME at = {t.LowPart, t.HighPart};
        ok = SetFileTime(file, NULL, NULL, &at);
    }
    // Closed before the move: the file was opened without sharing, so it could not be renamed
    // while this handle is open.
    CloseHandle(file);
    return ok && MoveFileExA(temp.c_str(), ServedList().c_str(), MOVEFILE_REPLACE_EXISTING);
}

// A line "STATUS|BYTES|IF_NONE_MATCH|IF_MODIFIED_SINCE|URI".
static bool ParseRequest(const std::string& line, NginxRequest* r) {
    // The text after the last bar is a field too, so four bars give the five fields;
    // "304|180||DATE|/bare/online.ini" leaves ifNoneMatch empty.
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
        fields.push_back(line.substr(at, bar - at));
    fields.push_back(line.substr(at));
    if (fields.size() != 5) return false;
    r->status = atoi(fields[0].c_str());
    r->bytesSent = atoll(fields[1].c_str());
    r->ifNoneMatch = fields[2];
    r->ifModifiedSince = fields[3];
    r->uri = fields[4];
    return true;
}

std::vector<NginxRequest> NginxRequests() {
    std::vector<NginxRequest> requests;
    FILE* log = fopen(Environment("ZONARO_NGINX_LOG").c_str(), "rb");
    if (!log) return requests;
    char line[4096];
    while (fgets(line, sizeof line, log)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        NginxRequest r;
        if (ParseRequest(text, &r)) requests.push_back(r);
    }
    fclose(log);
    return requests;
}
