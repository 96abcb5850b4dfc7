// Selecting a zone: the current entry, the window's repaint and the tooltip's marker together.
#include "window/window.h"

#include "plugin/plugin.h"
#include "plugin/plugin_state.h"
#include "window/tooltip.h"

void SelectZone(WorldTimeEntry* entry) {
    gState.list.current = entry;
    Repaint();   // does nothing at start-up, before the window exists
    RefreshGlanceTip();
}
