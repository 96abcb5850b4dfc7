// zonaro-cli's changes and meet: the changes of clocks of a list's zones, and the hours they share at work.
#pragma once

struct WorldTimeList;
struct ViewerZone;

// Every change of the zones' clocks after `from` (UTC second) and up to `days` days later, in
// order of the instant, one line each; one line saying so when there is none. Exit code 0.
int PrintChanges(const WorldTimeList* list, long long from, int days, const ViewerZone* viewer);

// For each of `days` days from the viewer's date `firstDay` (days since 1970), the spans of the
// viewer's day in which every zone is at work (or the best ones, or that nobody is). Exit code 0.
int PrintMeet(const WorldTimeList* list, long long firstDay, int days, const ViewerZone* viewer, int workdayStart,
              int workdayEnd);
