// A stand-in for the device's HTML viewer (htmlview.dll) under Wine: the
// window class "DISPLAYCLASS" takes the source text pieces and shows the text
// without its markup, enough to see a page's content in a screenshot.

#include <windows.h>

#include <string>

namespace {

constexpr UINT kAddTextW = WM_USER + 102, kEndOfSource = WM_USER + 104, kClear = WM_USER + 113;

std::wstring* SourceOf(HWND window) {
    return reinterpret_cast<std::wstring*>(GetWindowLongPtrW(window, 0));
}

std::wstring PlainText(const std::wstring& html) {
    std::wstring text;
    bool inTag = false;
    for (wchar_t c : html) {
        if (c == L'<')
            inTag = true;
        else if (c == L'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new std::wstring));
        return 0;
    case WM_DESTROY:
        delete SourceOf(window);
        return 0;
    case kClear:
        SourceOf(window)->clear();
        return 0;
    case kAddTextW:
        SourceOf(window)->append(reinterpret_cast<const wchar_t*>(lParam));
        return 0;
    case kEndOfSource:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        r.left += 2;
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        const std::wstring text = PlainText(*SourceOf(window));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

extern "C" __declspec(dllexport) BOOL __cdecl InitHTMLControl(HINSTANCE) {
    WNDCLASSW c{};
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = ViewProc;
    c.cbWndExtra = sizeof(void*);
    c.hInstance = GetModuleHandleW(L"htmlview.dll");
    c.lpszClassName = L"DISPLAYCLASS";
    return RegisterClassW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
