// Selecting a zone: the current entry, the window's repaint and the tooltip's marker together.
#include "window/window.h"

#include "state/services.h"
#include "state/plugin_state.h"
#include "window/tooltip.h"

void SelectZone(WorldTimeEntry* entry) {
    gState.list.current = entry;
    Repaint();   // does nothing at start-up, before the window exists
    RefreshGlanceTip();
}

void ChooseZone(WorldTimeEntry* entry) {
    gState.rememberedMissing = false;
    SelectZone(entry);
}

// A list read half-written, or one that lacks the zone for a while, shows its first zone
// without forgetting the one the user chose.
void SelectRememberedZone() {
    WorldTimeEntry* found = gState.selectedName[0] ? FindEntry(&gState.list, gState.selectedName) : NULL;
    gState.rememberedMissing = gState.selectedName[0] && !found;
    SelectZone(found ? found : gState.list.head);
}

const char* ChosenZoneName() {
    return gState.list.current && !gState.rememberedMissing ? gState.list.current->name : NULL;
}
