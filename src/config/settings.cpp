// The settings file: finding or creating it, and reading every key once at start-up.
#include "plugin/plugin_state.h"

#include "config/config_files.h"

static const char kDefaultSettingsText[] =
    "zonaro.x: 0\r\n"
    "zonaro.y: 0\r\n"
    "zonaro.alwaysontop: false\r\n"
    "zonaro.snapwindow: true\r\n"
    "zonaro.transparency: false\r\n"
    "zonaro.transparency.alpha: 60\r\n"
    "zonaro.dockedtoslit: false\r\n"
    "zonaro.12hour.display: true\r\n"
    "zonaro.autocycle: false\r\n"
    "zonaro.selected: \r\n"
    "zonaro.online: false\r\n"
    "zonaro.online.url: " ZONARO_DEFAULT_ONLINE_URL "\r\n";

void WriteDefaultSettings() {
    WriteNewTextFile(gState.rcPath, kDefaultSettingsText);
}

static void LocateSettingsFile() {
    char folder[TEXT_SIZE];
    GetPluginFolder(folder, sizeof folder);
    if (TakeHostPath(gState.rcPath, ConfigFileExists("zonaro.rc", folder))) return;
    if (TakeHostPath(gState.rcPath, ConfigFileExists("zonarorc", folder))) return;
    if (MakeFolderPath(gState.rcPath, folder, "zonaro.rc")) WriteDefaultSettings();
}

// The host's text lives only until its next call, so it is copied at once.
static void CopyHostText(char* dst, const char* text) {
    CopyText(dst, TEXT_SIZE, text ? text : "");
}

void ReadSettings() {
    LocateSettingsFile();
    const char* rc = gState.rcPath;
    Settings* s = &gState.settings;
    s->x = ReadInt(rc, "zonaro.x:", 0);
    s->y = ReadInt(rc, "zonaro.y:", 0);
    s->alwaysOnTop = ReadBool(rc, "zonaro.alwaysontop:", false);
    s->snapWindow = ReadBool(rc, "zonaro.snapwindow:", true);
    s->transparency = ReadBool(rc, "zonaro.transparency:", false);
    s->transparencyAlpha = ReadInt(rc, "zonaro.transparency.alpha:", 60);
    // Without a slit the stored docked state is not even looked at.
    s->dockedToSlit = gState.slitAvailable ? ReadBool(rc, "zonaro.dockedtoslit:", false) : false;
    s->twelveHourDisplay = ReadBool(rc, "zonaro.12hour.display:", true);
    s->autoCycle = ReadBool(rc, "zonaro.autocycle:", false);
    CopyHostText(gState.selectedName, ReadString(rc, "zonaro.selected:", ""));
    s->online = ReadBool(rc, "zonaro.online:", false);
    CopyHostText(s->onlineUrl, ReadString(rc, "zonaro.online.url:", ZONARO_DEFAULT_ONLINE_URL));
}
