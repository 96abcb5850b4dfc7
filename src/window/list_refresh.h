// The background refresh of the online list, driven by the clock's timer.
#pragma once

// A minute of "zonaro.online.refresh:", and the wait from the start to its first check; tests
// shorten both.
struct RefreshTiming {
    unsigned long minuteMs;
    unsigned long firstCheckMs;
};
extern RefreshTiming gRefreshTiming;

void StartListRefresh();   // once the plugin runs: the first check is due soon
void StopListRefresh();    // a check still running is given up
// Each clock tick: polls a running check and takes its outcome, or starts one when it is due.
void TickListRefresh();
