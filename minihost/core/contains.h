// Finding a fragment inside a text without regard to case, as the host's IsInString answers.
#pragma once

// Whether fragment occurs in text, letters compared without regard to case; an empty
// fragment occurs in every text, and a null text or fragment in none.
bool ContainsNoCase(const char* text, const char* fragment);
