// Calendar arithmetic on day numbers counted from 1970-01-01 (proleptic Gregorian calendar).
#pragma once

// a / b rounded towards minus infinity (b != 0), and the remainder that goes with it (sign of b).
long long FloorDiv(long long a, long long b);
long long FloorMod(long long a, long long b);

// Days from 1970-01-01 to the given civil date (month 1..12).
long long DaysFromCivil(long long year, int month, int day);

// True for a leap year of the Gregorian calendar.
bool IsLeapYear(long long year);

// The civil date of a day number: year, month 1..12, day 1..31.
void CivilFromDays(long long days, long long* year, int* month, int* day);

// The civil year of a day number.
long long YearOfDays(long long days);

// 0 = Sunday .. 6 = Saturday.
int Weekday(long long days);
