// Checks shared by the tests that download: nothing goes on after a give-up, and the
// loopback server's certificate trusted for a while.
#pragma once
#include <windows.h>
#include <wincrypt.h>

// After a download has failed nothing of it goes on: the server is asked nothing more, sends
// nothing more and answers no connection still open, and the process's memory stops growing.
void ExpectNothingMore();

// The loopback server's certificate (made for this run alone) trusted while this lives:
// added to the machine's root store of the test's Wine prefix, which WinINet's checks
// read, and taken out again.
struct TrustedCertificate {
    HCERTSTORE store = NULL;
    PCCERT_CONTEXT added = NULL;
    TrustedCertificate();
    ~TrustedCertificate();
};
