// What the server said about the stored online list: its validators (ETag, Last-Modified),
// the copy's size and last-write time as stored, and when the server last confirmed it. The
// record lives in a small text file beside the copy; this is its text and its rules.
#pragma once
#include <stddef.h>

enum {
    // A validator, terminating zero included; a longer one (or one with control characters)
    // is not kept, and the next download asks for the whole list.
    VALIDATOR_SIZE = 256,
    // The record's whole text at most.
    VALIDATOR_RECORD_SIZE = 2 * VALIDATOR_SIZE + 160
};

struct ListValidators {
    char etag[VALIDATOR_SIZE];           // empty for none
    char lastModified[VALIDATOR_SIZE];   // empty for none
    unsigned long long size;             // the copy's size when stored
    unsigned long long written;          // its last-write time (100 ns since 1601) when stored
    long long checked;                   // UTC seconds when the server last confirmed it, 0 for never
};

// Whether a header's value may be kept and sent back: 1 to VALIDATOR_SIZE - 1 bytes, none a
// control character (so it can never end a header line of the request early).
bool UsableValidator(const char* value);
// Takes a header's value into dst (VALIDATOR_SIZE bytes): empty when it is not usable.
void TakeValidator(char* dst, const char* value);
// Whether the record has a validator to send.
bool HasValidators(const ListValidators* v);

// The record's text, one "key: value" line each, closed by CR LF; the text's length, 0 when
// out is too small.
size_t FormatValidators(const ListValidators* v, char* out, size_t outSize);
// Reads a record's text (not zero-terminated; length bytes); false when it is no whole
// record (size and last-write time are needed, every value must be well-formed). Unknown
// keys are passed over.
bool ParseValidators(const char* text, size_t length, ListValidators* out);
// The validators hold only for the copy they were stored with: the same size and last-write
// time. An edited copy is asked for whole.
bool ValidatorsHold(const ListValidators* v, unsigned long long size, unsigned long long written);
