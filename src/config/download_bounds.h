// Bounds of one download of the online list.
#pragma once

// A stalled or trickling server would otherwise hold a download for good. The defaults suit
// a person waiting at the shell; tests lower them to see each bound act.
struct DownloadLimits {
    unsigned long connectMs;   // until the connection stands, for each hop
    unsigned long readMs;      // for the answer after the connect, and for each piece of the body
    unsigned long totalMs;     // for the whole download
    unsigned long maxBytes;    // for the body
};
extern DownloadLimits gDownloadLimits;
