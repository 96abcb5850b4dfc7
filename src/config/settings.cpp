// The settings file: finding or creating it, and reading every key once at start-up.
#include "config/config.h"

#include "clock/glance_text.h"
#include "config/config_files.h"
#include "plugin/plugin.h"
#include "plugin/plugin_state.h"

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
    "zonaro.online.url: " ZONARO_DEFAULT_ONLINE_URL "\r\n"
    "zonaro.workday.start: 9\r\n"
    "zonaro.workday.end: 18\r\n";

void WriteDefaultSettings() {
    WriteNewTextFile(gState.rcPath, kDefaultSettingsText);
}

// Without its own folder the plugin asks for no file at all: a bare name would name one in
// whatever the current directory happens to be.
static void LocateSettingsFile() {
    char folder[TEXT_SIZE];
    gState.rcPath[0] = '\0';
    if (!GetPluginFolder(folder, sizeof folder)) return;
    if (TakeHostPath(gState.rcPath, ConfigFileExists("zonaro.rc", folder))) return;
    if (TakeHostPath(gState.rcPath, ConfigFileExists("zonarorc", folder))) return;
    if (MakeFolderPath(gState.rcPath, folder, "zonaro.rc")) WriteDefaultSettings();
}

// With no settings file named, every key takes its start-up default: a host given an empty
// file name answers from its current style, which must never set the plugin's options.
static int SettingInt(const char* key, int defaultValue) {
    return gState.rcPath[0] ? ReadInt(gState.rcPath, key, defaultValue) : defaultValue;
}

static bool SettingBool(const char* key, bool defaultValue) {
    return gState.rcPath[0] ? ReadBool(gState.rcPath, key, defaultValue) : defaultValue;
}

// The host's text lives only until its next call, so it is copied at once.
static void SettingText(const char* key, const char* defaultText, char* dst) {
    const char* text = gState.rcPath[0] ? ReadString(gState.rcPath, key, defaultText) : defaultText;
    CopyText(dst, TEXT_SIZE, text ? text : "");
}

void ReadSettings() {
    LocateSettingsFile();
    Settings* s = &gState.settings;
    s->x = SettingInt("zonaro.x:", 0);
    s->y = SettingInt("zonaro.y:", 0);
    s->alwaysOnTop = SettingBool("zonaro.alwaysontop:", false);
    s->snapWindow = SettingBool("zonaro.snapwindow:", true);
    s->transparency = SettingBool("zonaro.transparency:", false);
    s->transparencyAlpha = SettingInt("zonaro.transparency.alpha:", 60);
    // Without a slit the stored docked state is not even looked at.
    s->dockedToSlit = gState.slitAvailable ? SettingBool("zonaro.dockedtoslit:", false) : false;
    s->twelveHourDisplay = SettingBool("zonaro.12hour.display:", true);
    s->autoCycle = SettingBool("zonaro.autocycle:", false);
    SettingText("zonaro.selected:", "", gState.selectedName);
    s->online = SettingBool("zonaro.online:", false);
    SettingText("zonaro.online.url:", ZONARO_DEFAULT_ONLINE_URL, s->onlineUrl);
    s->workdayStart = SettingInt("zonaro.workday.start:", 9);
    s->workdayEnd = SettingInt("zonaro.workday.end:", 18);
    KeepWorkdayHours(&s->workdayStart, &s->workdayEnd);
}
