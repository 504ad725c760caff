#pragma once
// The Windows CE calls the device runtime makes, declared here instead of
// through a desktop SDK's headers: on x86 the CE API uses __cdecl where the
// desktop's uses __stdcall, and only names the device's COREDLL.dll and
// COMMCTRL.dll export may appear (ce/CeExports.txt lists them). wchar_t is 16
// bits on every device target (mingw, and -fshort-wchar on the others).

#include <cstdint>

#if defined(__i386__)
#define VX_CEAPI __attribute__((cdecl))
#else
#define VX_CEAPI
#endif

namespace vx::ce {

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using HANDLE = void*;
using HWND = struct HWND__*;
using HINSTANCE = struct HINSTANCE__*;
using HKEY = struct HKEY__*;
using HMENU = struct HMENU__*;
using HGDIOBJ = void*;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HDC = struct HDC__*;
using HICON = struct HICON__*;
using HCURSOR = HICON;
using HRSRC = struct HRSRC__*;
using HIMAGELIST = struct HIMAGELIST__*;
using HTREEITEM = struct HTREEITEM__*;
using WNDPROC = LRESULT(VX_CEAPI*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = void (*)(); // cast to the function's own type before a call

inline HANDLE const kInvalidHandle = reinterpret_cast<HANDLE>(-1);
// The current process's pseudo handle on Windows CE.
inline HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(0x42);
inline HKEY const kLocalMachine = reinterpret_cast<HKEY>(0x80000002u);

struct POINT {
    LONG x, y;
};
struct RECT {
    LONG left, top, right, bottom;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra, cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t* lpszMenuName;
    const wchar_t* lpszClassName;
};
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore, fIncUpdate;
    BYTE rgbReserved[32];
};
struct LOGFONTW {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
        lfPitchAndFamily;
    wchar_t lfFaceName[32];
};
struct FILETIME {
    DWORD low, high;
};
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
    DWORD nFileSizeHigh, nFileSizeLow;
    DWORD dwOID; // Windows CE: the object store id, where the desktop has reserved fields
    wchar_t cFileName[260];
};
struct PROCESS_INFORMATION {
    HANDLE hProcess, hThread;
    DWORD dwProcessId, dwThreadId;
};
struct ULARGE_INTEGER {
    DWORD low, high;
};
struct NMHDR {
    HWND hwndFrom;
    UINT idFrom;
    int code;
};

extern "C" {
// ---- memory and the C library part of COREDLL ----
VX_CEAPI void* LocalAlloc(UINT flags, UINT bytes);
VX_CEAPI void* LocalFree(void* memory);

// ---- files ----
VX_CEAPI HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security,
                            DWORD disposition, DWORD flags, HANDLE templateFile);
VX_CEAPI BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped);
VX_CEAPI BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written,
                        void* overlapped);
VX_CEAPI DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
VX_CEAPI DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
VX_CEAPI BOOL CloseHandle(HANDLE handle);
VX_CEAPI BOOL DeleteFileW(const wchar_t* name);
VX_CEAPI DWORD GetFileAttributesW(const wchar_t* name);
VX_CEAPI HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
VX_CEAPI BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
VX_CEAPI BOOL FindClose(HANDLE find);
VX_CEAPI BOOL GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* freeToCaller,
                                  ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree);
VX_CEAPI DWORD GetModuleFileNameW(HINSTANCE module, wchar_t* name, DWORD size);

// ---- registry ----
VX_CEAPI LONG RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* className,
                              DWORD options, DWORD access, void* security, HKEY* result,
                              DWORD* disposition);
VX_CEAPI LONG RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                               BYTE* data, DWORD* size);
VX_CEAPI LONG RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type,
                             const BYTE* data, DWORD size);
VX_CEAPI LONG RegCloseKey(HKEY key);

// ---- processes, modules, resources ----
VX_CEAPI BOOL CreateProcessW(const wchar_t* program, const wchar_t* commandLine, void* process,
                             void* thread, BOOL inherit, DWORD flags, void* environment,
                             const wchar_t* folder, void* startup, PROCESS_INFORMATION* info);
VX_CEAPI DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
VX_CEAPI BOOL TerminateProcess(HANDLE process, UINT exitCode);
VX_CEAPI void OutputDebugStringW(const wchar_t* text);
struct SHELLEXECUTEINFO {
    DWORD cbSize;
    std::uint32_t fMask;
    HWND hwnd;
    const wchar_t *lpVerb, *lpFile, *lpParameters, *lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    const wchar_t* lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon, hProcess;
};
// Windows CE has only the wide form, exported without the "W".
VX_CEAPI BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
VX_CEAPI HINSTANCE LoadLibraryW(const wchar_t* name);
VX_CEAPI FARPROC GetProcAddressW(HINSTANCE module, const wchar_t* name);
VX_CEAPI HRSRC FindResourceW(HINSTANCE module, const wchar_t* name, const wchar_t* type);
VX_CEAPI void* LoadResource(HINSTANCE module, HRSRC resource);
VX_CEAPI DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// ---- windows ----
VX_CEAPI WORD RegisterClassW(const WNDCLASSW* windowClass);
VX_CEAPI HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title,
                              DWORD style, int x, int y, int width, int height, HWND parent,
                              HMENU menu, HINSTANCE instance, void* param);
VX_CEAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VX_CEAPI BOOL DestroyWindow(HWND window);
VX_CEAPI BOOL ShowWindow(HWND window, int show);
VX_CEAPI BOOL UpdateWindow(HWND window);
VX_CEAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
VX_CEAPI BOOL EnableWindow(HWND window, BOOL enable);
VX_CEAPI BOOL SetWindowTextW(HWND window, const wchar_t* text);
VX_CEAPI int GetWindowTextW(HWND window, wchar_t* text, int size);
VX_CEAPI int GetWindowTextLengthW(HWND window);
VX_CEAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VX_CEAPI BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
VX_CEAPI BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
VX_CEAPI BOOL TranslateMessage(const MSG* msg);
VX_CEAPI LRESULT DispatchMessageW(const MSG* msg);
VX_CEAPI void PostQuitMessage(int code);
VX_CEAPI DWORD GetMessagePos();
VX_CEAPI BOOL ScreenToClient(HWND window, POINT* point);
VX_CEAPI BOOL GetClientRect(HWND window, RECT* rect);
VX_CEAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
VX_CEAPI HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
VX_CEAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
VX_CEAPI int GetSystemMetrics(int index);
VX_CEAPI DWORD GetSysColor(int index);
VX_CEAPI HBRUSH GetSysColorBrush(int index);
VX_CEAPI HGDIOBJ GetStockObject(int index);
VX_CEAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
VX_CEAPI BOOL DeleteObject(HGDIOBJ object);
VX_CEAPI HFONT CreateFontIndirectW(const LOGFONTW* font);
VX_CEAPI int GetObjectW(HGDIOBJ object, int size, void* data);
VX_CEAPI COLORREF SetTextColor(HDC dc, COLORREF colour);
VX_CEAPI int SetBkMode(HDC dc, int mode);
VX_CEAPI int DrawTextW(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format);
VX_CEAPI int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
VX_CEAPI int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
VX_CEAPI HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
VX_CEAPI HCURSOR SetCursor(HCURSOR cursor);
VX_CEAPI HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
VX_CEAPI HBITMAP LoadBitmapW(HINSTANCE instance, const wchar_t* name);
VX_CEAPI BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);

// ---- COMMCTRL.dll ----
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
VX_CEAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
VX_CEAPI HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
VX_CEAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
VX_CEAPI BOOL ImageList_Destroy(HIMAGELIST list);
} // extern "C"

// ---- constants ----
inline constexpr DWORD kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u;
inline constexpr DWORD kShareRead = 1, kShareWrite = 2;
inline constexpr DWORD kCreateAlways = 2, kOpenExisting = 3;
inline constexpr DWORD kFileAttributeNormal = 0x80, kFileAttributeDirectory = 0x10;
inline constexpr DWORD kInvalidAttributes = 0xFFFFFFFFu;
inline constexpr DWORD kFileBegin = 0;
inline constexpr DWORD kInfinite = 0xFFFFFFFFu;
inline constexpr DWORD kRegDword = 4, kRegSz = 1;
inline constexpr DWORD kKeyAllAccess = 0xF003F;
inline constexpr UINT kRtRcData = 10;
inline constexpr UINT kLmemZeroInit = 0x40;

inline constexpr UINT WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_SIZE = 0x0005, WM_PAINT = 0x000F,
                      WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_SETFONT = 0x0030, WM_NOTIFY = 0x004E,
                      WM_COMMAND = 0x0111, WM_CTLCOLORSTATIC = 0x0138, WM_USER = 0x0400;
inline constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1;
inline constexpr UINT BN_CLICKED = 0, EN_CHANGE = 0x0300;
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr DWORD WS_OVERLAPPED = 0, WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u,
                       WS_VISIBLE = 0x10000000u, WS_BORDER = 0x00800000u, WS_CAPTION = 0x00C00000u,
                       WS_SYSMENU = 0x00080000u, WS_VSCROLL = 0x00200000u, WS_TABSTOP = 0x00010000u,
                       WS_GROUP = 0x00020000u, WS_DISABLED = 0x08000000u,
                       WS_CLIPCHILDREN = 0x02000000u;
inline constexpr DWORD ES_MULTILINE = 4, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800;
inline constexpr DWORD BS_PUSHBUTTON = 0, BS_AUTORADIOBUTTON = 9;
inline constexpr DWORD SS_LEFT = 0, SS_LEFTNOWORDWRAP = 0xC;
inline constexpr int SW_HIDE = 0, SW_SHOW = 5;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr int COLOR_BTNFACE = 15, COLOR_WINDOW = 5;
inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;
inline constexpr int DEFAULT_GUI_FONT = 17, SYSTEM_FONT = 13, BLACK_BRUSH = 4;
inline constexpr int TRANSPARENT = 1;
inline constexpr UINT DT_LEFT = 0, DT_VCENTER = 4, DT_SINGLELINE = 0x20, DT_WORDBREAK = 0x10,
                      DT_NOPREFIX = 0x800;
inline constexpr UINT SPI_GETWORKAREA = 0x30;
inline constexpr UINT MB_OK = 0, MB_YESNO = 4, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20,
                      MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40, MB_SETFOREGROUND = 0x10000;
inline constexpr int IDYES = 6;
inline const wchar_t* const IDC_WAIT = reinterpret_cast<const wchar_t*>(32514);
inline const wchar_t* const IDC_ARROW = reinterpret_cast<const wchar_t*>(32512);

// Common controls.
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 2, ICC_PROGRESS_CLASS = 0x20;
inline constexpr UINT ILC_COLOR = 0, ILC_MASK = 1;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2;
inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50, TVM_DELETEITEM = TV_FIRST + 1,
                      TVM_EXPAND = TV_FIRST + 2, TVM_SETIMAGELIST = TV_FIRST + 9,
                      TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11,
                      TVM_HITTEST = TV_FIRST + 17, TVM_GETITEMW = TV_FIRST + 62,
                      TVM_SETITEMW = TV_FIRST + 63;
inline constexpr int NM_CLICK = -2, TVN_SELCHANGEDW = -400 - 51, TVN_ITEMEXPANDINGW = -400 - 54;
inline constexpr UINT TVIF_TEXT = 1, TVIF_PARAM = 4, TVIF_STATE = 8, TVIF_HANDLE = 0x10,
                      TVIF_CHILDREN = 0x40;
inline constexpr UINT TVIS_EXPANDED = 0x20, TVIS_STATEIMAGEMASK = 0xF000;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
inline constexpr UINT TVE_EXPAND = 2, TVGN_CHILD = 4, TVGN_CARET = 9, TVSIL_STATE = 2;
inline constexpr DWORD TVS_HASBUTTONS = 1, TVS_HASLINES = 2, TVS_LINESATROOT = 4,
                       TVS_SHOWSELALWAYS = 0x20;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(-0xFFFE);

struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state, stateMask;
    wchar_t* pszText;
    int cchTextMax, iImage, iSelectedImage, cChildren;
    LPARAM lParam;
};
struct TVINSERTSTRUCTW {
    HTREEITEM hParent, hInsertAfter;
    TVITEMW item;
};
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld, itemNew;
    POINT ptDrag;
};
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

// The HTML viewer control (htmlview.dll, loaded at run time).
inline constexpr UINT DTM_ADDTEXTW = WM_USER + 102, DTM_ENDOFSOURCE = WM_USER + 104,
                      DTM_CLEAR = WM_USER + 113;
inline constexpr int NM_HOTSPOT = WM_USER + 101;
struct NM_HTMLVIEWW {
    NMHDR hdr;
    const wchar_t* szTarget;
    const wchar_t* szData;
    DWORD dwCookie;
};

// The Pocket PC shell (aygshell.dll, loaded at run time).
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId, cBmpImages;
    HWND hwndMB;
};
inline constexpr DWORD SHCMBF_EMPTYBAR = 1;

} // namespace vx::ce
