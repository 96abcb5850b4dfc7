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
