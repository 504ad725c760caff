// A stand-in for the device's COREDLL.dll under Wine: every name the device
// runtime imports, answered through the desktop's kernel32 and user32. The
// device calls with __cdecl, the desktop API is __stdcall, so each export is
// a small wrapper (the .def file gives them their device names). Paths that
// start with one backslash are device paths: they are mapped into the folder
// VX_CE_ROOT names. Debug output is also appended to VX_CE_DEBUG_LOG.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HMODULE imageBase = nullptr;
std::wstring imagePath;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n && n < 1024 ? std::wstring(value, n) : std::wstring();
}

bool IsDevicePath(const wchar_t* path) {
    return path && path[0] == L'\\' && path[1] != L'\\';
}

std::wstring Map(const wchar_t* path) {
    if (!IsDevicePath(path))
        return path ? path : L"";
    return Environment(L"VX_CE_ROOT") + path;
}

// Window procedures of the device are __cdecl: each registered class gets a
// __stdcall slot that calls its procedure.
using CeProc = LRESULT(__cdecl*)(HWND, UINT, WPARAM, LPARAM);
constexpr int kSlots = 8;
CeProc procs[kSlots];
int usedSlots = 0;

template <int N> LRESULT CALLBACK Slot(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return procs[N](w, m, wp, lp);
}
const WNDPROC slots[kSlots] = {Slot<0>, Slot<1>, Slot<2>, Slot<3>,
                               Slot<4>, Slot<5>, Slot<6>, Slot<7>};

} // namespace

#define CE extern "C" __declspec(dllexport) __cdecl

CE void VxSetImage(HMODULE base, const wchar_t* path) {
    imageBase = base;
    imagePath = path;
}

// ---- memory and C library ----
CE HLOCAL Ce_LocalAlloc(UINT f, SIZE_T n) {
    return LocalAlloc(f, n);
}
CE HLOCAL Ce_LocalFree(HLOCAL p) {
    return LocalFree(p);
}
CE void* Ce_malloc(size_t n) {
    return std::malloc(n);
}
CE void* Ce_calloc(size_t a, size_t b) {
    return std::calloc(a, b);
}
CE void* Ce_realloc(void* p, size_t n) {
    return std::realloc(p, n);
}
CE void Ce_free(void* p) {
    std::free(p);
}
CE void* Ce_memcpy(void* d, const void* s, size_t n) {
    return std::memcpy(d, s, n);
}
CE void* Ce_memmove(void* d, const void* s, size_t n) {
    return std::memmove(d, s, n);
}
CE void* Ce_memset(void* d, int c, size_t n) {
    return std::memset(d, c, n);
}
CE int Ce_memcmp(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n);
}
CE size_t Ce_strlen(const char* s) {
    return std::strlen(s);
}
CE size_t Ce_wcslen(const wchar_t* s) {
    return std::wcslen(s);
}

// ---- files ----
CE HANDLE Ce_CreateFileW(const wchar_t* name, DWORD a, DWORD s, SECURITY_ATTRIBUTES* sa, DWORD d,
                         DWORD f, HANDLE t) {
    return CreateFileW(Map(name).c_str(), a, s, sa, d, f, t);
}
CE BOOL Ce_ReadFile(HANDLE h, void* b, DWORD n, DWORD* r, OVERLAPPED* o) {
    return ReadFile(h, b, n, r, o);
}
CE BOOL Ce_WriteFile(HANDLE h, const void* b, DWORD n, DWORD* w, OVERLAPPED* o) {
    return WriteFile(h, b, n, w, o);
}
CE DWORD Ce_SetFilePointer(HANDLE h, LONG d, LONG* hi, DWORD m) {
    return SetFilePointer(h, d, hi, m);
}
CE DWORD Ce_GetFileSize(HANDLE h, DWORD* hi) {
    return GetFileSize(h, hi);
}
CE BOOL Ce_CloseHandle(HANDLE h) {
    return CloseHandle(h);
}
CE BOOL Ce_DeleteFileW(const wchar_t* n) {
    return DeleteFileW(Map(n).c_str());
}
CE DWORD Ce_GetFileAttributesW(const wchar_t* n) {
    return GetFileAttributesW(Map(n).c_str());
}
// Windows CE's WIN32_FIND_DATAW has dwOID where the desktop's has two
// reserved fields: the name starts 4 bytes earlier.
static void ToDevice(const WIN32_FIND_DATAW& desktop, void* device) {
    auto* out = static_cast<unsigned char*>(device);
    std::memcpy(out, &desktop, 36);
    std::memset(out + 36, 0, 4);
    std::memcpy(out + 40, desktop.cFileName, sizeof desktop.cFileName);
}
CE HANDLE Ce_FindFirstFileW(const wchar_t* n, void* d) {
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(Map(n).c_str(), &data);
    if (h != INVALID_HANDLE_VALUE)
        ToDevice(data, d);
    return h;
}
CE BOOL Ce_FindNextFileW(HANDLE h, void* d) {
    WIN32_FIND_DATAW data;
    const BOOL ok = FindNextFileW(h, &data);
    if (ok)
        ToDevice(data, d);
    return ok;
}
CE BOOL Ce_FindClose(HANDLE h) {
    return FindClose(h);
}
CE BOOL Ce_GetDiskFreeSpaceExW(const wchar_t* n, ULARGE_INTEGER* a, ULARGE_INTEGER* b,
                               ULARGE_INTEGER* c) {
    std::wstring folder = Map(n);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return GetDiskFreeSpaceExW(folder.c_str(), a, b, c);
}
CE DWORD Ce_GetModuleFileNameW(HMODULE m, wchar_t* name, DWORD size) {
    if (m != imageBase)
        return GetModuleFileNameW(m, name, size);
    if (imagePath.size() + 1 > size)
        return 0;
    std::wmemcpy(name, imagePath.c_str(), imagePath.size() + 1);
    return static_cast<DWORD>(imagePath.size());
}

// ---- registry ----
CE LONG Ce_RegCreateKeyExW(HKEY k, const wchar_t* s, DWORD r, wchar_t* c, DWORD o, REGSAM a,
                           SECURITY_ATTRIBUTES* sa, HKEY* out, DWORD* d) {
    return RegCreateKeyExW(k, s, r, c, o, a ? a : KEY_ALL_ACCESS, sa, out, d);
}
CE LONG Ce_RegQueryValueExW(HKEY k, const wchar_t* n, DWORD* r, DWORD* t, BYTE* d, DWORD* s) {
    return RegQueryValueExW(k, n, r, t, d, s);
}
CE LONG Ce_RegSetValueExW(HKEY k, const wchar_t* n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
    return RegSetValueExW(k, n, r, t, d, s);
}
CE LONG Ce_RegCloseKey(HKEY k) {
    return RegCloseKey(k);
}

// ---- processes, modules, resources ----
CE BOOL Ce_CreateProcessW(const wchar_t* program, const wchar_t* arguments, void*, void*, BOOL,
                          DWORD, void*, const wchar_t*, void*, PROCESS_INFORMATION* info) {
    // The device's command line holds the arguments only.
    const std::wstring path = Map(program);
    std::wstring line = L"\"" + path + L"\" " + (arguments ? arguments : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, info);
}
CE DWORD Ce_WaitForSingleObject(HANDLE h, DWORD ms) {
    return WaitForSingleObject(h, ms);
}
CE BOOL Ce_TerminateProcess(HANDLE h, UINT code) {
    // 0x42 is the device's handle of the current process.
    return TerminateProcess(h == reinterpret_cast<HANDLE>(0x42) ? GetCurrentProcess() : h, code);
}
CE void Ce_OutputDebugStringW(const wchar_t* text) {
    OutputDebugStringW(text);
    const std::wstring log = Environment(L"VX_CE_DEBUG_LOG");
    if (log.empty() || !text)
        return;
    if (FILE* f = _wfopen(log.c_str(), L"ab")) {
        char utf8[4096];
        const int n =
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        if (n > 1)
            std::fwrite(utf8, 1, static_cast<size_t>(n - 1), f);
        std::fclose(f);
    }
}
CE HMODULE Ce_LoadLibraryW(const wchar_t* n) {
    return LoadLibraryW(n);
}
CE FARPROC Ce_GetProcAddressW(HMODULE m, const wchar_t* n) {
    char name[256];
    if (!WideCharToMultiByte(CP_ACP, 0, n, -1, name, sizeof name, nullptr, nullptr))
        return nullptr;
    return GetProcAddress(m, name);
}
CE HRSRC Ce_FindResourceW(HMODULE m, const wchar_t* n, const wchar_t* t) {
    return FindResourceW(m, n, t);
}
CE HGLOBAL Ce_LoadResource(HMODULE m, HRSRC r) {
    return LoadResource(m, r);
}
CE DWORD Ce_SizeofResource(HMODULE m, HRSRC r) {
    return SizeofResource(m, r);
}
CE BOOL Ce_ShellExecuteEx(SHELLEXECUTEINFOW* i) {
    return ShellExecuteExW(i);
}

// ---- windows ----
CE ATOM Ce_RegisterClassW(const WNDCLASSW* c) {
    if (usedSlots == kSlots)
        return 0;
    WNDCLASSW copy = *c;
    procs[usedSlots] = reinterpret_cast<CeProc>(c->lpfnWndProc);
    copy.lpfnWndProc = slots[usedSlots++];
    copy.style |= CS_GLOBALCLASS;
    return RegisterClassW(&copy);
}
CE HWND Ce_CreateWindowExW(DWORD e, const wchar_t* c, const wchar_t* t, DWORD s, int x, int y,
                           int w, int h, HWND p, HMENU m, HINSTANCE i, void* v) {
    return CreateWindowExW(e, c, t, s, x, y, w, h, p, m, i, v);
}
CE LRESULT Ce_DefWindowProcW(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}
CE BOOL Ce_DestroyWindow(HWND w) {
    return DestroyWindow(w);
}
CE BOOL Ce_ShowWindow(HWND w, int s) {
    return ShowWindow(w, s);
}
CE BOOL Ce_UpdateWindow(HWND w) {
    return UpdateWindow(w);
}
CE BOOL Ce_MoveWindow(HWND w, int x, int y, int cx, int cy, BOOL r) {
    return MoveWindow(w, x, y, cx, cy, r);
}
CE BOOL Ce_EnableWindow(HWND w, BOOL e) {
    return EnableWindow(w, e);
}
CE BOOL Ce_SetWindowTextW(HWND w, const wchar_t* t) {
    return SetWindowTextW(w, t);
}
CE int Ce_GetWindowTextW(HWND w, wchar_t* t, int n) {
    return GetWindowTextW(w, t, n);
}
CE int Ce_GetWindowTextLengthW(HWND w) {
    return GetWindowTextLengthW(w);
}
CE LRESULT Ce_SendMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return SendMessageW(w, m, wp, lp);
}
CE BOOL Ce_GetMessageW(MSG* m, HWND w, UINT a, UINT b) {
    return GetMessageW(m, w, a, b);
}
CE BOOL Ce_PeekMessageW(MSG* m, HWND w, UINT a, UINT b, UINT r) {
    return PeekMessageW(m, w, a, b, r);
}
CE BOOL Ce_TranslateMessage(const MSG* m) {
    return TranslateMessage(m);
}
CE LRESULT Ce_DispatchMessageW(const MSG* m) {
    return DispatchMessageW(m);
}
CE void Ce_PostQuitMessage(int c) {
    PostQuitMessage(c);
}
CE DWORD Ce_GetMessagePos() {
    return GetMessagePos();
}
CE BOOL Ce_ScreenToClient(HWND w, POINT* p) {
    return ScreenToClient(w, p);
}
CE BOOL Ce_GetClientRect(HWND w, RECT* r) {
    return GetClientRect(w, r);
}
CE BOOL Ce_InvalidateRect(HWND w, const RECT* r, BOOL e) {
    return InvalidateRect(w, r, e);
}
CE HDC Ce_BeginPaint(HWND w, PAINTSTRUCT* p) {
    return BeginPaint(w, p);
}
CE BOOL Ce_EndPaint(HWND w, const PAINTSTRUCT* p) {
    return EndPaint(w, p);
}
CE int Ce_GetSystemMetrics(int i) {
    return GetSystemMetrics(i);
}
CE DWORD Ce_GetSysColor(int i) {
    return GetSysColor(i);
}
CE HBRUSH Ce_GetSysColorBrush(int i) {
    return GetSysColorBrush(i);
}
CE HGDIOBJ Ce_GetStockObject(int i) {
    return GetStockObject(i);
}
CE HGDIOBJ Ce_SelectObject(HDC d, HGDIOBJ o) {
    return SelectObject(d, o);
}
CE BOOL Ce_DeleteObject(HGDIOBJ o) {
    return DeleteObject(o);
}
CE HFONT Ce_CreateFontIndirectW(const LOGFONTW* f) {
    return CreateFontIndirectW(f);
}
CE int Ce_GetObjectW(HGDIOBJ o, int n, void* d) {
    return GetObjectW(o, n, d);
}
CE COLORREF Ce_SetTextColor(HDC d, COLORREF c) {
    return SetTextColor(d, c);
}
CE int Ce_SetBkMode(HDC d, int m) {
    return SetBkMode(d, m);
}
CE int Ce_DrawTextW(HDC d, const wchar_t* t, int n, RECT* r, UINT f) {
    return DrawTextW(d, t, n, r, f);
}
CE int Ce_FillRect(HDC d, const RECT* r, HBRUSH b) {
    return FillRect(d, r, b);
}
CE int Ce_MessageBoxW(HWND w, const wchar_t* t, const wchar_t* c, UINT f) {
    return MessageBoxW(w, t, c, f);
}
CE HCURSOR Ce_LoadCursorW(HINSTANCE i, const wchar_t* n) {
    return LoadCursorW(i, n);
}
CE HCURSOR Ce_SetCursor(HCURSOR c) {
    return SetCursor(c);
}
CE HICON Ce_LoadIconW(HINSTANCE i, const wchar_t* n) {
    return LoadIconW(i, n);
}
CE HBITMAP Ce_LoadBitmapW(HINSTANCE i, const wchar_t* n) {
    return LoadBitmapW(i, n);
}
CE BOOL Ce_SystemParametersInfoW(UINT a, UINT p, void* v, UINT w) {
    return SystemParametersInfoW(a, p, v, w);
}
