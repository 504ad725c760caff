// Runs an X86 device runtime image under Wine the way Windows CE starts it.
// Wine loads a subsystem-9 image, but calls its entry point without WinMain's
// arguments, and an exe loaded as a library is not relocated; so this loads
// the image itself: sections at an address of the system's choosing (not the
// image's own base, so the base relocations are exercised), relocations
// applied, imports resolved by name against the stand-in libraries beside
// this program, then the entry point called with the instance and the
// command line, as __cdecl. Its result is this program's exit code.
//
//   celaunch IMAGE [COMMAND-LINE]

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "celaunch: %s\n", what);
    return 120;
}

bool ReadWhole(const wchar_t* path, std::vector<unsigned char>& bytes) {
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    bytes.resize(GetFileSize(f, nullptr));
    DWORD read = 0;
    const BOOL ok = ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(f);
    return ok && read == bytes.size();
}

bool Relocate(unsigned char* base, const IMAGE_NT_HEADERS32& nt) {
    const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    const DWORD delta =
        static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(base)) - nt.OptionalHeader.ImageBase;
    if (dir.Size == 0)
        return delta == 0;
    for (DWORD at = dir.VirtualAddress; at < dir.VirtualAddress + dir.Size;) {
        const auto* block = reinterpret_cast<const IMAGE_BASE_RELOCATION*>(base + at);
        if (block->SizeOfBlock < sizeof *block)
            return false;
        const auto* entries = reinterpret_cast<const WORD*>(block + 1);
        const DWORD count = (block->SizeOfBlock - sizeof *block) / 2;
        for (DWORD i = 0; i < count; ++i) {
            const int type = entries[i] >> 12;
            if (type == IMAGE_REL_BASED_ABSOLUTE)
                continue;
            if (type != IMAGE_REL_BASED_HIGHLOW)
                return false;
            auto* field =
                reinterpret_cast<DWORD*>(base + block->VirtualAddress + (entries[i] & 0xFFF));
            *field += delta;
        }
        at += block->SizeOfBlock;
    }
    return true;
}

bool ResolveImports(unsigned char* base, const IMAGE_NT_HEADERS32& nt) {
    const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         dir.Size && d->Name; ++d) {
        const char* library = reinterpret_cast<const char*>(base + d->Name);
        HMODULE module = LoadLibraryA(library);
        if (!module) {
            std::fprintf(stderr, "celaunch: cannot load %s\n", library);
            return false;
        }
        auto* names = reinterpret_cast<DWORD*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<DWORD*>(base + d->FirstThunk);
        for (; *names; ++names, ++slots) {
            if (*names & IMAGE_ORDINAL_FLAG32)
                return false; // the runtime imports by name only
            const char* name = reinterpret_cast<const char*>(base + *names + 2);
            FARPROC proc = GetProcAddress(module, name);
            if (!proc) {
                std::fprintf(stderr, "celaunch: %s has no %s\n", library, name);
                return false;
            }
            *slots = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(proc));
        }
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return Fail("usage: celaunch IMAGE [COMMAND-LINE]");
    std::vector<unsigned char> file;
    if (!ReadWhole(argv[1], file) || file.size() < sizeof(IMAGE_DOS_HEADER))
        return Fail("cannot read the image");
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos.e_lfanew);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.FileHeader.Machine != IMAGE_FILE_MACHINE_I386 ||
        nt.OptionalHeader.Subsystem != 9)
        return Fail("not an X86 Windows CE image");
    auto* base = static_cast<unsigned char*>(VirtualAlloc(
        nullptr, nt.OptionalHeader.SizeOfImage, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!base)
        return Fail("no memory for the image");
    std::memcpy(base, file.data(), nt.OptionalHeader.SizeOfHeaders);
    const auto* section = IMAGE_FIRST_SECTION(&nt);
    for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i, ++section)
        if (section->SizeOfRawData)
            std::memcpy(base + section->VirtualAddress, file.data() + section->PointerToRawData,
                        section->SizeOfRawData);
    if (reinterpret_cast<std::uintptr_t>(base) == nt.OptionalHeader.ImageBase)
        return Fail("the image landed at its own base; the relocations would not be tested");
    if (!Relocate(base, nt))
        return Fail("the base relocations cannot be applied");
    if (!ResolveImports(base, nt))
        return Fail("the imports cannot be resolved");
    wchar_t path[MAX_PATH];
    GetFullPathNameW(argv[1], MAX_PATH, path, nullptr);
    using SetImage = void(__cdecl*)(HMODULE, const wchar_t*);
    if (auto set = reinterpret_cast<SetImage>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleA("COREDLL.dll"), "VxSetImage"))))
        set(reinterpret_cast<HMODULE>(base), path);
    using Entry = int(__cdecl*)(HINSTANCE, HINSTANCE, const wchar_t*, int);
    const auto entry = reinterpret_cast<Entry>(base + nt.OptionalHeader.AddressOfEntryPoint);
    const int code =
        entry(reinterpret_cast<HINSTANCE>(base), nullptr, argc > 2 ? argv[2] : L"", SW_SHOW);
    std::fflush(stdout);
    ExitProcess(static_cast<UINT>(code));
}
