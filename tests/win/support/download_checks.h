// Checks shared by the tests that download: nothing goes on after a give-up, and the
// loopback server's certificate trusted for a while.
#pragma once
#include <windows.h>
#include <wincrypt.h>

// After a download has failed nothing of it goes on: the server is asked nothing more, sends
// nothing more and answers no connection still open, and the process's memory stops growing.
void ExpectNothingMore();

// Every test program of a Wine prefix shares its root store: a test that trusts the loopback
// server's certificate, or needs it untrusted, holds this first, so that no test beside it
// sees the certificate trusted when it must not be. A mutex of the prefix's Wine server; one
// whose holder died is taken over.
struct RootStoreLock {
    HANDLE mutex = NULL;
    RootStoreLock();
    ~RootStoreLock();
};

// The loopback server's certificate (made for this run alone) trusted while this lives:
// added to the machine's root store of the test's Wine prefix, which WinINet's checks
// read, and taken out again.
struct TrustedCertificate {
    HCERTSTORE store = NULL;
    PCCERT_CONTEXT added = NULL;
    TrustedCertificate();
    ~TrustedCertificate();
};
