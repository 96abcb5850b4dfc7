// Counting live resources by patching this program's import table: everything under test
// (plugin, host, tests) is linked into the one executable, so its calls all pass through it.
#include "tests/win/support/resource_count.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A fixed open-addressing set of live handles or blocks, never allocating itself.
enum { SET_SIZE = 1 << 16 };
// Calls made through the executable's import table are diverted to hooks, which call the real
// function and then note the handle or block in one of these sets. StartResourceCounting clears
// the sets and installs the hooks, and StopResourceCounting puts the old entries back.
// CurrentResourceCounts first drops handles that died without passing a hook, then reports what is
// left. The hooks and the report share gCounters, guarded by gLock, so StartResourceCounting has
// to create both before any hook runs.
struct LiveSet {
    void* keys[SET_SIZE];
    size_t sizes[SET_SIZE];
    int count;
    size_t bytes;
};
// Marks a removed key. A null there would end the search early and hide keys that were placed
// further along the same probe run.
void* const kTombstone = (void*)1;

// The two low bits are dropped, so keys 4 to 7 share a starting slot. Key 8 becomes 2, and 2 *
// 2654435761 modulo 65536 gives slot 62306.
size_t Slot(const void* key) { return ((size_t)key >> 2) * 2654435761u % SET_SIZE; }

void SetAdd(LiveSet* set, void* key, size_t size) {
    if (!key) return;
    size_t free = (size_t)-1;
    // A tombstone is remembered for reuse but does not stop the search, since the key itself may
    // lie beyond it. Only a null slot proves it absent, and n ends the loop when the table has
    // none.
    for (size_t i = Slot(key), n = 0; n < SET_SIZE; i = (i + 1) % SET_SIZE, ++n) {
        // A key already present changes only its size, not the count. The unsigned difference may
        // wrap, yet the sum comes out right: going from 100 to 40 lowers bytes by 60.
        if (set->keys[i] == key) { set->bytes += size - set->sizes[i]; set->sizes[i] = size; return; }
        if (set->keys[i] == kTombstone && free == (size_t)-1) free = i;
        if (!set->keys[i]) { if (free == (size_t)-1) free = i; break; }
    }
    if (free == (size_t)-1) return;   // full: a count this high fails any leak check anyway
    set->keys[free] = key;
    set->sizes[free] = size;
    set->count++;
    set->bytes += size;
}

bool SetRemove(LiveSet* set, void* key) {
    if (!key) return false;
    for (size_t i = Slot(key), n = 0; n < SET_SIZE; i = (i + 1) % SET_SIZE, ++n) {
        if (!set->keys[i]) return false;
        if (set->keys[i] == key) {
            // The old size may stay behind, because SetAdd overwrites it when the slot is used
            // again.
            set->keys[i] = kTombstone;
            set->count--;
            set->bytes -= set->sizes[i];
            return true;
        }
    }
    return false;
}

// Drops members that something unpatched has released (a window destroyed with its owner...).
template <typename Gone>
int SetPrune(LiveSet* set, Gone gone) {
    // Removing during the walk is fine because SetRemove marks the slot and moves no other key.
    for (size_t i = 0; i < SET_SIZE; ++i)
        if (set->keys[i] && set->keys[i] != kTombstone && gone(set->keys[i])) SetRemove(set, set->keys[i]);
    return set->count;
}

struct Counters {
    LiveSet gdi, windows, menus, timers, files, events, heap;
};
Counters* gCounters;
CRITICAL_SECTION gLock;   // the host's error-box watcher allocates on its own thread

struct Locked {
    // Held for a scope, so early returns such as the one in HookSetTimer release the lock too.
    Locked() { EnterCriticalSection(&gLock); }
    ~Locked() { LeaveCriticalSection(&gLock); }
};
// A null key is ignored by SetAdd, so the hooks can pass on the result of a failed creation
// unchecked.
void Add(LiveSet* set, void* key, size_t size = 0) { Locked l; SetAdd(set, key, size); }
bool Remove(LiveSet* set, void* key) { Locked l; return SetRemove(set, key); }

// Originals, filled when the entries are patched.
#define ORIGINAL(name) decltype(&::name) Real##name
ORIGINAL(CreateDCA); ORIGINAL(CreateCompatibleDC); ORIGINAL(CreateCompatibleBitmap);
ORIGINAL(CreateFontA); ORIGINAL(CreateFontIndirectA); ORIGINAL(CreateSolidBrush);
ORIGINAL(CreatePen); ORIGINAL(CreateDIBSection); ORIGINAL(CreateRectRgn); ORIGINAL(DeleteDC);
ORIGINAL(DeleteObject); ORIGINAL(CreateWindowExA); ORIGINAL(DestroyWindow);
ORIGINAL(CreatePopupMenu); ORIGINAL(CreateMenu); ORIGINAL(DestroyMenu); ORIGINAL(SetTimer);
ORIGINAL(KillTimer); ORIGINAL(CreateFileA); ORIGINAL(CreateEventA); ORIGINAL(CloseHandle); ORIGINAL(malloc);
ORIGINAL(calloc); ORIGINAL(realloc); ORIGINAL(free); ORIGINAL(GetDC); ORIGINAL(ReleaseDC);

template <typename H> H Gdi(H h) { Add(&gCounters->gdi, (void*)h); return h; }

HDC WINAPI HookCreateDCA(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) { return Gdi(RealCreateDCA(a, b, c, d)); }
HDC WINAPI HookCreateCompatibleDC(HDC dc) { return Gdi(RealCreateCompatibleDC(dc)); }
HBITMAP WINAPI HookCreateCompatibleBitmap(HDC dc, int w, int h) { return Gdi(RealCreateCompatibleBitmap(dc, w, h)); }
HFONT WINAPI HookCreateFontA(int a, int b, int c, int d, int e, DWORD f, DWORD g, DWORD h, DWORD i,
                             DWORD j, DWORD k, DWORD l, DWORD m, LPCSTR n) {
    return Gdi(RealCreateFontA(a, b, c, d, e, f, g, h, i, j, k, l, m, n));
}
HFONT WINAPI HookCreateFontIndirectA(const LOGFONTA* f) { return Gdi(RealCreateFontIndirectA(f)); }
HBRUSH WINAPI HookCreateSolidBrush(COLORREF c) { return Gdi(RealCreateSolidBrush(c)); }
HPEN WINAPI HookCreatePen(int s, int w, COLORREF c) { return Gdi(RealCreatePen(s, w, c)); }
HBITMAP WINAPI HookCreateDIBSection(HDC dc, const BITMAPINFO* i, UINT u, void** b, HANDLE s, DWORD o) {
    return Gdi(RealCreateDIBSection(dc, i, u, b, s, o));
}
HRGN WINAPI HookCreateRectRgn(int a, int b, int c, int d) { return Gdi(RealCreateRectRgn(a, b, c, d)); }
// The entry goes only when the real call succeeds; a handle that could not be deleted still counts
// as live.
BOOL WINAPI HookDeleteDC(HDC dc) { BOOL ok = RealDeleteDC(dc); if (ok) Remove(&gCounters->gdi, dc); return ok; }
BOOL WINAPI HookDeleteObject(HGDIOBJ o) { BOOL ok = RealDeleteObject(o); if (ok) Remove(&gCounters->gdi, o); return ok; }
// A borrowed window DC counts as a GDI object until ReleaseDC gives it back.
HDC WINAPI HookGetDC(HWND w) { return Gdi(RealGetDC(w)); }
int WINAPI HookReleaseDC(HWND w, HDC dc) { int ok = RealReleaseDC(w, dc); if (ok) Remove(&gCounters->gdi, dc); return ok; }

HWND WINAPI HookCreateWindowExA(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w,
                                int h, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    // Child windows destroyed along with their parent do not pass HookDestroyWindow;
    // CurrentResourceCounts prunes them later.
    HWND window = RealCreateWindowExA(ex, cls, title, style, x, y, w, h, parent, menu, inst, param);
    Add(&gCounters->windows, window);
    return window;
}
BOOL WINAPI HookDestroyWindow(HWND w) { BOOL ok = RealDestroyWindow(w); if (ok) Remove(&gCounters->windows, w); return ok; }
HMENU WINAPI HookCreatePopupMenu() { HMENU m = RealCreatePopupMenu(); Add(&gCounters->menus, m); return m; }
HMENU WINAPI HookCreateMenu() { HMENU m = RealCreateMenu(); Add(&gCounters->menus, m); return m; }
BOOL WINAPI HookDestroyMenu(HMENU m) { BOOL ok = RealDestroyMenu(m); if (ok) Remove(&gCounters->menus, m); return ok; }

// A window timer is known by its window and id, folded into one key (window handles keep to
// 32 bits in 64-bit processes too).
void* TimerKey(HWND w, UINT_PTR id) { return (void*)(((UINT_PTR)w << 8) ^ id ^ 0x80000000u); }
struct TimerRecord { HWND window; UINT_PTR id; };
// The folded key cannot be turned back into a window, so the pair is kept here for the IsWindow
// check in CurrentResourceCounts. A null window marks a free record.
TimerRecord gTimerRecords[1024];
UINT_PTR WINAPI HookSetTimer(HWND w, UINT_PTR id, UINT ms, TIMERPROC proc) {
    UINT_PTR result = RealSetTimer(w, id, ms, proc);
    // Timers without a window are not counted.
    if (result && w) {
        Locked l;
        // Setting an existing window timer again replaces it, so a known pair must not be counted
        // twice.
        for (TimerRecord& r : gTimerRecords)
            if (r.window == w && r.id == id) return result;
        // When all 1024 records are taken the timer works but goes uncounted.
        for (TimerRecord& r : gTimerRecords)
            if (!r.window) { r.window = w; r.id = id; SetAdd(&gCounters->timers, TimerKey(w, id), 0); break; }
    }
    return result;
}
BOOL WINAPI HookKillTimer(HWND w, UINT_PTR id) {
    BOOL ok = RealKillTimer(w, id);
    Locked l;
    // The record is dropped whatever KillTimer returned.
    for (TimerRecord& r : gTimerRecords)
        if (r.window == w && r.id == id) { r.window = NULL; SetRemove(&gCounters->timers, TimerKey(w, id)); }
    return ok;
}

HANDLE WINAPI HookCreateFileA(LPCSTR n, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD c, DWORD f, HANDLE t) {
    HANDLE h = RealCreateFileA(n, a, s, sa, c, f, t);
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, which is not null and would otherwise
    // be stored as a live key.
    if (h != INVALID_HANDLE_VALUE) Add(&gCounters->files, h);
    return h;
}
HANDLE WINAPI HookCreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCSTR name) {
    HANDLE h = RealCreateEventA(sa, manual, initial, name);
    if (h) Add(&gCounters->events, h);
    return h;
}
BOOL WINAPI HookCloseHandle(HANDLE h) {
    BOOL ok = RealCloseHandle(h);
    // CloseHandle does not tell what kind of handle it closed, so files are tried first and then
    // events. A handle found in neither set changes nothing.
    if (ok && !Remove(&gCounters->files, h)) Remove(&gCounters->events, h);
    return ok;
}

void* __cdecl HookMalloc(size_t n) { void* p = Realmalloc(n); Add(&gCounters->heap, p, n); return p; }
void* __cdecl HookCalloc(size_t c, size_t n) { void* p = Realcalloc(c, n); Add(&gCounters->heap, p, c * n); return p; }
void* __cdecl HookRealloc(void* old, size_t n) {
    void* p = Realrealloc(old, n);
    // A failed realloc leaves the old block alive, so its record stays. With n of 0 the old block
    // is freed and null is returned, so its record goes.
    if (p || n == 0) {
        Locked l;
        bool known = SetRemove(&gCounters->heap, old);
        // A block from before counting began stays uncounted when it moves.
        if (p && (known || !old)) SetAdd(&gCounters->heap, p, n);
    }
    return p;
}
// The record goes before the block does. Once freed, the address may be handed to another thread
// at once, and a later Remove would erase that thread's new record.
void __cdecl HookFree(void* p) { Remove(&gCounters->heap, p); Realfree(p); }

// original points at the matching Real variable, through which the hook reaches the function it
// replaces.
struct Patch { const char* dll; const char* name; void* hook; void** original; };
#define PATCH(dll, name, hook) {dll, #name, (void*)hook, (void**)&Real##name}
const Patch kPatches[] = {
    PATCH("gdi32.dll", CreateDCA, HookCreateDCA),
    PATCH("gdi32.dll", CreateCompatibleDC, HookCreateCompatibleDC),
    PATCH("gdi32.dll", CreateCompatibleBitmap, HookCreateCompatibleBitmap),
    PATCH("gdi32.dll", CreateFontA, HookCreateFontA),
    PATCH("gdi32.dll", CreateFontIndirectA, HookCreateFontIndirectA),
    PATCH("gdi32.dll", CreateSolidBrush, HookCreateSolidBrush),
    PATCH("gdi32.dll", CreatePen, HookCreatePen),
    PATCH("gdi32.dll", CreateDIBSection, HookCreateDIBSection),
    PATCH("gdi32.dll", CreateRectRgn, HookCreateRectRgn),
    PATCH("gdi32.dll", DeleteDC, HookDeleteDC),
    PATCH("gdi32.dll", DeleteObject, HookDeleteObject),
    PATCH("user32.dll", GetDC, HookGetDC),
    PATCH("user32.dll", ReleaseDC, HookReleaseDC),
    PATCH("user32.dll", CreateWindowExA, HookCreateWindowExA),
    PATCH("user32.dll", DestroyWindow, HookDestroyWindow),
    PATCH("user32.dll", CreatePopupMenu, HookCreatePopupMenu),
    PATCH("user32.dll", CreateMenu, HookCreateMenu),
    PATCH("user32.dll", DestroyMenu, HookDestroyMenu),
    PATCH("user32.dll", SetTimer, HookSetTimer),
    PATCH("user32.dll", KillTimer, HookKillTimer),
    PATCH("kernel32.dll", CreateFileA, HookCreateFileA),
    PATCH("kernel32.dll", CreateEventA, HookCreateEventA),
    PATCH("kernel32.dll", CloseHandle, HookCloseHandle),
    PATCH("msvcrt.dll", malloc, HookMalloc),
    PATCH("msvcrt.dll", calloc, HookCalloc),
    PATCH("msvcrt.dll", realloc, HookRealloc),
    PATCH("msvcrt.dll", free, HookFree),
};
const int kPatchCount = sizeof kPatches / sizeof kPatches[0];
void* gSaved[kPatchCount];      // the entries as they were, to restore
void** gSlots[kPatchCount];     // where each entry lives
bool gPatched;

void WriteEntry(void** slot, void* value) {
    DWORD old;
    // The import table may lie in read-only memory, so the page is opened for the write and its
    // protection then put back.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    // VirtualProtect fails without a place for the old protection, hence &old again although the
    // result is not used.
    VirtualProtect(slot, sizeof *slot, old, &old);
}

// Finds the import-address entry of dll!name in this program's own image.
void** FindImportEntry(const char* dll, const char* name) {
    // This is the executable's own image; calls that DLLs make among themselves use their own
    // tables and are not diverted.
    BYTE* base = (BYTE*)GetModuleHandleA(NULL);
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return NULL;
    for (IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); d->Name; ++d) {
        // The loader overwrites FirstThunk with addresses, so the names can only be read from
        // OriginalFirstThunk. A descriptor without that table is skipped.
        if (lstrcmpiA((const char*)(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        // The two tables run in parallel: the entry at a given position in names belongs to the
        // address at the same position in slots.
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            IMAGE_IMPORT_BY_NAME* byName = (IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
            if (strcmp((const char*)byName->Name, name) == 0) return (void**)&slots->u1.Function;
        }
    }
    return NULL;
}

}  // namespace

void StartResourceCounting() {
    // Patching twice would save the hooks as the originals, and each hook would then call itself
    // without end.
    if (gPatched) return;
    if (!gCounters) {
        // Memory straight from the system keeps the counters out of the heap they measure. It is
        // never freed, so the counts can still be read after counting stops, and the lock is
        // initialized only once.
        gCounters = (Counters*)VirtualAlloc(NULL, sizeof(Counters), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        InitializeCriticalSection(&gLock);
    }
    EnterCriticalSection(&gLock);
    // Each start counts from zero; whatever was created earlier is unknown to the sets, and its
    // release changes nothing.
    memset(gCounters, 0, sizeof *gCounters);
    memset(gTimerRecords, 0, sizeof gTimerRecords);
    // Every Real pointer is filled in this pass, before the next one makes the first hook live.
    for (int i = 0; i < kPatchCount; ++i) {
        const Patch& p = kPatches[i];
        gSlots[i] = FindImportEntry(p.dll, p.name);
        // Functions this program never imports cannot leak through it either.
        *p.original = gSlots[i] ? *gSlots[i] : (void*)GetProcAddress(GetModuleHandleA(p.dll), p.name);
        gSaved[i] = *p.original;
    }
    for (int i = 0; i < kPatchCount; ++i)
        if (gSlots[i]) WriteEntry(gSlots[i], kPatches[i].hook);
    gPatched = true;
    LeaveCriticalSection(&gLock);
}

void StopResourceCounting() {
    if (!gPatched) return;
    // Only the entries are restored. The sets keep their contents for a later
    // CurrentResourceCounts.
    for (int i = 0; i < kPatchCount; ++i)
        if (gSlots[i]) WriteEntry(gSlots[i], gSaved[i]);
    gPatched = false;
}

ResourceCounts CurrentResourceCounts() {
    ResourceCounts c;
    memset(&c, 0, sizeof c);
    if (!gCounters) return c;
    Locked l;
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    c.gdiObjects = SetPrune(&gCounters->gdi, [](void* h) { return GetObjectType((HGDIOBJ)h) == 0; });
    c.windows = SetPrune(&gCounters->windows, [](void* h) { return !IsWindow((HWND)h); });
    c.menus = SetPrune(&gCounters->menus, [](void* h) { return !IsMenu((HMENU)h); });
    // Timers end with their window without any KillTimer, so records of dead windows are cleared
    // before the count is taken.
    for (TimerRecord& r : gTimerRecords)
        if (r.window && !IsWindow(r.window)) { SetRemove(&gCounters->timers, TimerKey(r.window, r.id)); r.window = NULL; }
    c.timers = gCounters->timers.count;
    // Files, events and heap blocks are not pruned; their numbers rest on the hooks alone.
    c.files = gCounters->files.count;
    c.events = gCounters->events.count;
    c.heapBlocks = gCounters->heap.count;
    c.heapBytes = gCounters->heap.bytes;
    return c;
}

// Returns the entry's former value, which can be passed back in to undo the change, or null with
// nothing changed if the program does not import the function. While counting is on, that value
// may be a counting hook, and StopResourceCounting will overwrite a replacement made over one.
void* ReplaceImport(const char* dll, const char* name, void* replacement) {
    void** slot = FindImportEntry(dll, name);
    if (!slot) return NULL;
    void* previous = *slot;
    WriteEntry(slot, replacement);
    return previous;
}
