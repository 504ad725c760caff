// vxpe: writes the Windows CE PE image of a device runtime linked as ELF
// (ARM, MIPS, SH), with its imports by name and its base relocations.
//
//   vxpe ELF EXPORT_LIST OUT [--machine ARM|MIPS|SH3|SH4] [--base ADDRESS]
//
// EXPORT_LIST has "LIBRARY NAME" lines: the names an image may import.

#include "runtimes/ElfToPe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<std::uint8_t> ReadAll(const char* path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Usage() {
    std::fprintf(stderr, "usage: vxpe ELF EXPORT_LIST OUT [--machine ARM|MIPS|SH3|SH4] "
                         "[--base ADDRESS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    vx::runtimes::ElfToPeOptions options;
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--base") {
            options.ImageBase = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        } else if (flag == "--machine") {
            if (value == "ARM")
                options.Machine = vx::runtimes::kPeMachineArm;
            else if (value == "MIPS")
                options.Machine = vx::runtimes::kPeMachineMips;
            else if (value == "SH3")
                options.Machine = vx::runtimes::kPeMachineSh3;
            else if (value == "SH4")
                options.Machine = vx::runtimes::kPeMachineSh4;
            else
                return Usage();
        } else {
            return Usage();
        }
    }
    bool okElf = false, okList = false;
    const auto elf = ReadAll(argv[1], okElf);
    const auto list = ReadAll(argv[2], okList);
    if (!okElf || !okList) {
        std::fprintf(stderr, "vxpe: cannot read %s\n", okElf ? argv[2] : argv[1]);
        return 1;
    }
    options.Exports = vx::runtimes::ParseExportList(std::string(list.begin(), list.end()));
    const auto result = vx::runtimes::ElfToPe(elf, options);
    if (result.Image.empty()) {
        std::fprintf(stderr, "vxpe: %s: %s\n", argv[1], result.Error.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(result.Image.data()),
              static_cast<std::streamsize>(result.Image.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "vxpe: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
