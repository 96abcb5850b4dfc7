// The parts of the list's URL that WinINet's connect and request take.
#pragma once
#include <windows.h>
#include <wininet.h>

#include "common/text.h"

struct UrlParts {
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1];
    char user[256];
    char password[256];
    char path[TEXT_SIZE];       // with its query
    char extra[TEXT_SIZE];
    INTERNET_PORT port;
    bool secure;
};

// False for anything but an http or https URL whose parts fit.
bool CrackUrl(const char* url, UrlParts* p);
