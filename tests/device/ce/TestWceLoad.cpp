// A stand-in for the device's application installer (\windows\wceload.exe)
// under Wine: it records the command line it got (the arguments, as the
// device passes them) in VX_CE_RECORD\wceload-command-line.txt and copies the
// cabinet it names (a device path) to VX_CE_RECORD\cabinet.bin.

#include <windows.h>

#include <string>

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n && n < 1024 ? std::wstring(value, n) : std::wstring();
}

// The command line without the program's name.
std::wstring Arguments() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ')
            ++line;
    }
    while (*line == L' ')
        ++line;
    return line;
}

bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
    char bytes[4096];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      bytes, sizeof bytes, nullptr, nullptr);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(f);
    return ok && written == static_cast<DWORD>(n);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    const std::wstring record = Environment(L"VX_CE_RECORD");
    const std::wstring arguments = Arguments();
    if (record.empty() || !WriteUtf8(record + L"\\wceload-command-line.txt", arguments))
        return 2;
    if (!arguments.empty() && arguments[0] == L'\\') {
        const std::wstring cabinet = Environment(L"VX_CE_ROOT") + arguments;
        if (!CopyFileW(cabinet.c_str(), (record + L"\\cabinet.bin").c_str(), FALSE))
            return 3;
    }
    return 0;
}
