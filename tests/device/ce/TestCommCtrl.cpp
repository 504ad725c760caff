// A stand-in for the device's COMMCTRL.dll under Wine: the common control
// calls of the device runtime (__cdecl) passed on to comctl32 (__stdcall).

#include <windows.h>

#include <commctrl.h>

#define CE extern "C" __declspec(dllexport) __cdecl

CE BOOL Ce_InitCommonControlsEx(const INITCOMMONCONTROLSEX* c) {
    return InitCommonControlsEx(c);
}
CE HIMAGELIST Ce_ImageList_Create(int cx, int cy, UINT f, int n, int g) {
    return ImageList_Create(cx, cy, f, n, g);
}
CE int Ce_ImageList_AddMasked(HIMAGELIST l, HBITMAP b, COLORREF m) {
    return ImageList_AddMasked(l, b, m);
}
CE BOOL Ce_ImageList_Destroy(HIMAGELIST l) {
    return ImageList_Destroy(l);
}
