// Download of the shared online list. Until the download lands, it reports failure,
// so online mode falls back to the local list.
#include "plugin/plugin_state.h"
bool SynchronizeOnline() { return false; }
