// The tz database as compiled into the plugin: the layout of the generated table.
#pragma once
#include <stdint.h>

struct TzType {
    int32_t offset;  // seconds east of UTC, daylight saving included
    uint8_t dst;     // 1 while daylight saving is in force
};

// One zone's data: kTzTimes/kTzTimeTypes[first .. first+count) are its changes from 1970 on, in
// ascending order. Before the first the type initialType holds; from the last one on the POSIX
// rule (rule < 0: none, the last type holds for ever).
struct TzZone {
    uint16_t first;
    uint16_t count;
    uint8_t initialType;
    int16_t rule;
};

// A name of the database (a zone or a link to one): its text in kTzNameText and its zone.
struct TzName {
    uint16_t text;
    uint16_t zone;
};

extern const char kTzVersion[];
extern const int kTzNameCount;
extern const int kTzZoneCount;
extern const int kTzRuleCount;
extern const TzType kTzTypes[];
extern const uint32_t kTzTimes[];  // UTC seconds since 1970
extern const uint8_t kTzTimeTypes[];
extern const TzZone kTzZones[];
extern const uint16_t kTzRuleOffsets[];  // into kTzRuleText, one zero-terminated rule each
extern const char kTzRuleText[];
extern const TzName kTzNames[];  // sorted by name with ASCII letters folded to lower case
extern const char kTzNameText[];
