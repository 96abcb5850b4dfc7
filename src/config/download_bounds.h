// Bounds of one download of the online list, and the settling of downloads given up.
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

// Lets go of downloads given up while WinINet still held them; one still held then keeps
// this module loaded for good, since WinINet will call back into it. Called when the
// plugin stops, before the host can unload the module.
void SettleDownloads();
// How many given-up downloads WinINet still holds, and whether one kept the module loaded.
int UnsettledDownloads();
bool DownloadsPinnedTheModule();
