// The nginx that scripts/with-nginx.sh runs beside a test program: its port, the folder it
// serves, and the log of what it was asked and answered.
#pragma once
#include <string>
#include <vector>

// How the served list is offered: with ETag and Last-Modified, with Last-Modified alone, with
// neither.
enum NginxValidators { NGINX_FULL, NGINX_DATED, NGINX_BARE };

int NginxPort();   // 0 without the server
std::string NginxUrl(NginxValidators how);
// The list file on the server: written whole (its last-write time as given, when not 0, in
// seconds since 1970), read back, touched.
bool PublishList(const std::string& bytes, long long writtenAt = 0);

// One request as nginx logged it.
struct NginxRequest {
    int status;
    long long bytesSent;            // headers and body
    std::string ifNoneMatch;        // empty when not sent
    std::string ifModifiedSince;
    std::string uri;
};
std::vector<NginxRequest> NginxRequests();
