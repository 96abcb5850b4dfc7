// Bounds of one download of the online list.
#pragma once

// A stalled or trickling server would otherwise hold the shell's GUI thread for good. The
// defaults suit a person waiting at the shell; tests lower them to see each bound act.
struct DownloadLimits {
    unsigned long connectMs;   // until the answer's headers have arrived
    unsigned long readMs;      // for each read of the body
    unsigned long totalMs;     // for the whole download
    unsigned long maxBytes;    // for the body
};
extern DownloadLimits gDownloadLimits;
