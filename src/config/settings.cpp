// The settings file: finding or creating it, reading every key once at start-up, and the
// writes the other parts make.
#include "config/config.h"

#include "clock/glance_text.h"
#include "config/config_files.h"
#include "state/services.h"
#include "state/plugin_state.h"

// Each key is spelled here alone: the default file, the readers and the writers share it.
#define KEY_X "zonaro.x:"
#define KEY_Y "zonaro.y:"
#define KEY_ALWAYS_ON_TOP "zonaro.alwaysontop:"
#define KEY_SNAP_WINDOW "zonaro.snapwindow:"
#define KEY_TRANSPARENCY "zonaro.transparency:"
#define KEY_TRANSPARENCY_ALPHA "zonaro.transparency.alpha:"
#define KEY_DOCKED_TO_SLIT "zonaro.dockedtoslit:"
#define KEY_TWELVE_HOUR_DISPLAY "zonaro.12hour.display:"
#define KEY_AUTO_CYCLE "zonaro.autocycle:"
#define KEY_SELECTED "zonaro.selected:"
#define KEY_ONLINE "zonaro.online:"
#define KEY_ONLINE_URL "zonaro.online.url:"
#define KEY_ONLINE_REFRESH "zonaro.online.refresh:"
#define KEY_WORKDAY_START "zonaro.workday.start:"
#define KEY_WORKDAY_END "zonaro.workday.end:"

static const char kDefaultSettingsText[] =
    KEY_X " 0\r\n"
    KEY_Y " 0\r\n"
    KEY_ALWAYS_ON_TOP " false\r\n"
    KEY_SNAP_WINDOW " true\r\n"
    KEY_TRANSPARENCY " false\r\n"
    KEY_TRANSPARENCY_ALPHA " 60\r\n"
    KEY_DOCKED_TO_SLIT " false\r\n"
    KEY_TWELVE_HOUR_DISPLAY " true\r\n"
    KEY_AUTO_CYCLE " false\r\n"
    KEY_SELECTED " \r\n"
    KEY_ONLINE " false\r\n"
    KEY_ONLINE_URL " " ZONARO_DEFAULT_ONLINE_URL "\r\n"
    KEY_ONLINE_REFRESH " 0\r\n"
    KEY_WORKDAY_START " 9\r\n"
    KEY_WORKDAY_END " 18\r\n";

static const char* const kSwitchKeys[SWITCH_COUNT] = {
    KEY_ALWAYS_ON_TOP, KEY_SNAP_WINDOW, KEY_TRANSPARENCY, KEY_DOCKED_TO_SLIT,
    KEY_TWELVE_HOUR_DISPLAY, KEY_AUTO_CYCLE, KEY_ONLINE,
};

// An empty rcPath means the settings file could not be named: then nothing is read from or
// written to any file. A host given an empty file name answers from its current style, which
// must never set the plugin's options, so every key takes its start-up default.
static bool HaveSettingsFile() {
    return gState.rcPath[0] != '\0';
}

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

static int SettingInt(const char* key, int defaultValue) {
    return HaveSettingsFile() ? ReadInt(gState.rcPath, key, defaultValue) : defaultValue;
}

static bool SettingBool(const char* key, bool defaultValue) {
    return HaveSettingsFile() ? ReadBool(gState.rcPath, key, defaultValue) : defaultValue;
}

// The host's text lives only until its next call, so it is copied at once.
static void SettingText(const char* key, const char* defaultText, char* dst) {
    const char* text = HaveSettingsFile() ? ReadString(gState.rcPath, key, defaultText) : defaultText;
    CopyText(dst, TEXT_SIZE, text ? text : "");
}

// Minutes between two checks of the server; 0 (or none, or one that is no period) is never,
// and longer periods are a week, which the clock's millisecond ticks can still count.
static int RefreshMinutes() {
    int minutes = SettingInt(KEY_ONLINE_REFRESH, 0);
    if (minutes <= 0) return 0;
    return minutes < MAX_REFRESH_MINUTES ? minutes : MAX_REFRESH_MINUTES;
}

// Without a settings file the values in memory are the ones in use and stay.
void ReadOnlineSettingsAfresh() {
    if (!HaveSettingsFile()) return;
    SettingText(KEY_ONLINE_URL, ZONARO_DEFAULT_ONLINE_URL, gState.settings.onlineUrl);
    gState.settings.refreshMinutes = RefreshMinutes();
}

void ReadSettings() {
    LocateSettingsFile();
    Settings* s = &gState.settings;
    s->x = SettingInt(KEY_X, 0);
    s->y = SettingInt(KEY_Y, 0);
    s->alwaysOnTop = SettingBool(KEY_ALWAYS_ON_TOP, false);
    s->snapWindow = SettingBool(KEY_SNAP_WINDOW, true);
    s->transparency = SettingBool(KEY_TRANSPARENCY, false);
    s->transparencyAlpha = SettingInt(KEY_TRANSPARENCY_ALPHA, 60);
    // Without a slit the stored docked state is not even looked at.
    s->dockedToSlit = gState.slitAvailable ? SettingBool(KEY_DOCKED_TO_SLIT, false) : false;
    s->twelveHourDisplay = SettingBool(KEY_TWELVE_HOUR_DISPLAY, true);
    s->autoCycle = SettingBool(KEY_AUTO_CYCLE, false);
    SettingText(KEY_SELECTED, "", gState.selectedName);
    s->online = SettingBool(KEY_ONLINE, false);
    SettingText(KEY_ONLINE_URL, ZONARO_DEFAULT_ONLINE_URL, s->onlineUrl);
    s->refreshMinutes = RefreshMinutes();
    s->workdayStart = SettingInt(KEY_WORKDAY_START, 9);
    s->workdayEnd = SettingInt(KEY_WORKDAY_END, 18);
    KeepWorkdayHours(&s->workdayStart, &s->workdayEnd);
}

void SaveSwitch(SettingSwitch which, bool value) {
    if (HaveSettingsFile()) WriteBool(gState.rcPath, kSwitchKeys[which], value);
}

void SavePosition() {
    if (!HaveSettingsFile()) return;
    WriteInt(gState.rcPath, KEY_X, gState.settings.x);
    WriteInt(gState.rcPath, KEY_Y, gState.settings.y);
}

// Without a settings file nothing was saved, so the floating position in memory is the one
// that would have been; it is kept rather than read from another file. A coordinate missing
// from the file becomes 1, which the window's layout then pulls onto the screen.
void RestoreSavedPosition() {
    if (!HaveSettingsFile()) return;
    gState.settings.x = ReadInt(gState.rcPath, KEY_X, 1);
    gState.settings.y = ReadInt(gState.rcPath, KEY_Y, 1);
}

void SaveSelectedName(const char* name) {
    if (HaveSettingsFile()) WriteString(gState.rcPath, KEY_SELECTED, name);
}
