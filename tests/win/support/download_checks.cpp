// Checks shared by the tests that download.
#include "tests/win/support/download_checks.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <string>
#include <vector>

#include "tests/win/support/loopback_server.h"

static SIZE_T CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

void ExpectNothingMore() {
    Sleep(300);   // a piece the server wrote as the client went
    ServerCounts before = LoopbackCounts();
    SIZE_T committed = CommittedBytes();
    Sleep(1000);
    ServerCounts after = LoopbackCounts();
    ASSERT_GE(before.requests, 0) << "the server's counts";
    EXPECT_EQ(after.requests, before.requests) << "requests after the give-up";
    EXPECT_EQ(after.bytes, before.bytes) << "bytes sent after the give-up";
    EXPECT_EQ(after.open, 0) << "connections the give-up left open";
    EXPECT_LT((long long)CommittedBytes() - (long long)committed, 4ll << 20) << "memory after the give-up";
}

RootStoreLock::RootStoreLock() : mutex(CreateMutexA(NULL, FALSE, "zonaro-tests-root-store")) {
    // The ctest time-out ends a test that waits here for good; this bound only keeps it from hanging.
    if (mutex) WaitForSingleObject(mutex, 400000);
}

RootStoreLock::~RootStoreLock() {
    if (!mutex) return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TrustedCertificate::TrustedCertificate() {
    std::string pem = LoopbackCertificate();
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, NULL, &size, NULL, NULL))
        return;
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, NULL, NULL)) return;
    store = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
    if (store &&
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_REPLACE_EXISTING,
                                         &added))
        CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, NULL);   // seen by every store opened from now on
}

TrustedCertificate::~TrustedCertificate() {
    if (added) CertDeleteCertificateFromStore(added);   // frees the context too
    if (store) {
        CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, NULL);
        CertCloseStore(store, 0);
    }
}
