// One GET through WinINet, run asynchronously, each step waited for with its own deadline;
// redirects followed here, hop by hop.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include "common/text.h"

// What WinINet's worker threads report about one request. The record lives until the
// request's last notice (its closing) has come, since a worker may still report into it
// after the download gave up.
enum { CONNECTED = 1, COMPLETED = 2, CLOSED = 4 };
struct Transfer {
    HANDLE wake;                // auto-reset, set at each notice
    volatile LONG notices;      // CONNECTED | COMPLETED | CLOSED
    DWORD connectedAt;          // when CONNECTED came, before the worker waits for the answer
    DWORD_PTR result;           // of the step that completed
    DWORD error;
    Transfer* next;             // in the list of given-up ones
};

// The sockets of the process before a request's connection came (see connection_end.cpp).
enum { MAX_NOTED_SOCKETS = 256 };
struct SocketNote {
    SOCKET sockets[MAX_NOTED_SOCKETS];
    int count;
    bool complete;              // every socket noted; else none is ever shut
};

struct WebRequest {
    HINTERNET session;
    HINTERNET connection;
    HINTERNET url;              // the request
    Transfer* transfer;         // its notices
    bool notified;              // the request has the status callback
    bool busy;                  // a step of WinINet's was given up while it ran
    bool secure;                // the last hop's scheme was https
    int port;                   // the last hop's server port
    DWORD started;
    long long announced;        // the body's announced length, -1 for none
    unsigned long long received;
    char* chunk;                // READ_SIZE bytes, the last piece read
    char failure[32];           // room for a word with a number ("HTTP 404")
    char location[TEXT_SIZE];   // the last hop's URL
    SocketNote before;
};

// Milliseconds from the performance counter: GetTickCount moves in steps of up to 16 ms,
// enough to tell a time-out of WinINet's from ours wrongly.
DWORD Now();
// Waits until one of the notices has come or the deadline (a Now() time) has passed.
bool Await(Transfer* t, LONG notices, DWORD deadline);
void FreeTransfer(Transfer* t);

// Opens the request, sends it, follows its redirects and waits for an answer a list can
// follow: NULL, or the failure's word. The request is closed by CloseWebRequest either way.
const char* OpenWebRequest(WebRequest* r, const char* url);
// The next piece of the body into r->chunk: NULL with *got bytes (0 at its whole end),
// or the failure's word.
const char* ReadWebRequest(WebRequest* r, DWORD* got);
// Closes the request, the connection and the session in reverse order of opening, ending
// first a connection a worker still uses; a word in r->failure stays readable.
void CloseWebRequest(WebRequest* r);

// Closes the request's handle and frees its record once its closing notice has come; one
// that a worker of WinINet's still holds is kept among the given-up requests.
void LetGoOfRequest(HINTERNET url, Transfer* t, bool notified);

// Notes the process's sockets before a request connects (under Wine only), and shuts the
// connection a given-up request still uses: its own socket where WinINet names it, else
// (under Wine) a socket to the server's port that was not noted before.
void NoteSockets(SocketNote* note);
void EndConnection(HINTERNET url, int port, const SocketNote* before);
