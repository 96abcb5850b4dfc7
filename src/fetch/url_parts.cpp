// Cracking the list's URL into the parts WinINet's connect and request take.
#include "fetch/url_parts.h"

#include <string.h>

// WinINet writes each part straight into the caller's buffers; the path and query are then joined,
// since Fetch passes them to HttpOpenRequestA as one string.
bool CrackUrl(const char* url, UrlParts* p) {
    URL_COMPONENTSA parts;
    memset(&parts, 0, sizeof parts);
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = p->host;
    parts.dwHostNameLength = sizeof p->host;
    parts.lpszUserName = p->user;
    parts.dwUserNameLength = sizeof p->user;
    parts.lpszPassword = p->password;
    parts.dwPasswordLength = sizeof p->password;
    parts.lpszUrlPath = p->path;
    parts.dwUrlPathLength = sizeof p->path;
    parts.lpszExtraInfo = p->extra;
    parts.dwExtraInfoLength = sizeof p->extra;
    if (!InternetCrackUrlA(url, 0, 0, &parts)) return false;
    // An ftp URL cracks without error too, so the scheme is checked separately.
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    p->port = parts.nPort;
    p->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    if (!p->path[0] && !CopyText(p->path, sizeof p->path, "/")) return false;
    // "/list" and "?x=1" become "/list?x=1"; a joined text too long for path fails the whole URL.
    return AppendText(p->path, sizeof p->path, p->extra);
}
