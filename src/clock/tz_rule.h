// POSIX TZ rules ("CET-1CEST,M3.5.0,M10.5.0/3"): reading one and evaluating it at an instant.
#pragma once

struct TzRuleDate {
    char form;     // 'M' (month.week.day), 'J' (1..365, no leap day) or 'n' (0..365)
    int a, b, c;   // M: month, week 1..5 (5 = last), weekday 0 = Sunday; J and n: the day in a
    long seconds;  // the local time of the change, -167 to 167 hours
};

struct TzRule {
    long standard;  // seconds east of UTC
    long daylight;  // seconds east of UTC while daylight saving is in force
    bool hasDaylight;
    TzRuleDate start, end;  // start in standard time, end in daylight time
};

// Reads a rule as the tz database writes them (names alphabetic or in <>, offsets west-positive,
// times up to 167 hours and negative). False for anything else.
bool ParseTzRule(const char* text, TzRule* rule);

// Offset and daylight-saving flag at UTC second utc, and the span [*from, *to) around utc
// in which both stay the same.
void TzRuleAt(const TzRule* rule, long long utc, long* offset, bool* dst, long long* from, long long* to);
