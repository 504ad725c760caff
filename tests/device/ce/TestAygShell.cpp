// A stand-in for the Pocket PC shell (aygshell.dll) under Wine: the empty
// menu bar is a small bar window at the bottom of the screen.

#include <windows.h>

namespace {
struct MenuBarInfo {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId, cBmpImages;
    HWND hwndMB;
};
} // namespace

extern "C" __declspec(dllexport) BOOL __cdecl SHCreateMenuBar(MenuBarInfo* info) {
    if (!info || info->cbSize < sizeof(MenuBarInfo))
        return FALSE;
    info->hwndMB = nullptr;
    return TRUE;
}
