#include "runtimes/RuntimeImage.h"

#include "format/ExeLayout.h"
#include "format/LittleEndian.h"
#include "format/PeResources.h"
#include "runtimes/DefaultArt.h"
#include "runtimes/PeImage.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vx::runtimes {

using namespace exe;

namespace {

constexpr std::uint16_t kLargeIconId = 1;
constexpr std::uint16_t kSmallIconId = 2;
// Far above any real icon group (a 256x256 true-colour image is 270 KB); a
// damaged group that names one large resource many times stops here.
constexpr std::uint64_t kMaxGroupBytes = 16u << 20;

struct Processor {
    const char* name;
    std::uint16_t machine;
    std::vector<std::uint8_t> code; // returns 0 at once: the emulator runs no device code
};

const std::array<Processor, 5>& Processors() {
    static const std::array<Processor, 5> processors = {{
        {"ARM", 0x01C0, {0x00, 0x00, 0xA0, 0xE3, 0x0E, 0xF0, 0xA0, 0xE1}},  // mov r0,#0; mov pc,lr
        {"MIPS", 0x0166, {0x08, 0x00, 0xE0, 0x03, 0x21, 0x10, 0x00, 0x00}}, // jr ra; move v0,zero
        {"SH3", 0x01A2, {0x0B, 0x00, 0x00, 0xE0}},                          // rts; mov #0,r0
        {"SH4", 0x01A6, {0x0B, 0x00, 0x00, 0xE0}},                          // rts; mov #0,r0
        {"X86", 0x014C, {0x33, 0xC0, 0xC2, 0x10, 0x00}},                    // xor eax,eax; ret 16
    }};
    return processors;
}

const std::array<const char*, 4> kPlatforms = {"_PPC", "_HPC", "_PSPC", "_PPC4"};

// Lookups in a resource tree; directory offsets are relative to its root.
struct ResourceTree {
    const std::uint8_t* data;
    std::size_t size;
    TResourceSection section;
    std::uint64_t root;

    // The target of the numeric entry id of a directory.
    bool Entry(std::uint64_t directory, std::uint32_t id, std::uint32_t& target) const {
        const std::uint64_t at = root + directory;
        if (!Fits(size, at, 16))
            return false;
        const std::uint32_t named = U16At(data + at + 12);
        const std::uint32_t count = named + U16At(data + at + 14);
        if (!Fits(size, at + 16, std::uint64_t(count) * 8))
            return false;
        for (std::uint32_t i = named; i < count; ++i) {
            const std::uint8_t* entry = data + at + 16 + i * 8;
            if (U32At(entry) == id) {
                target = U32At(entry + 4);
                return true;
            }
        }
        return false;
    }

    // The bytes of resource (type, id), in language 1033 or else the first one.
    bool Find(std::uint16_t type, std::uint16_t id, const std::uint8_t*& bytes,
              std::uint32_t& length) const {
        std::uint32_t names = 0, languages = 0, dataEntry = 0;
        if (!Entry(0, type, names) || !(names & kSubdirectoryBit) ||
            !Entry(names & ~kSubdirectoryBit, id, languages) || !(languages & kSubdirectoryBit))
            return false;
        const std::uint64_t languageDirectory = languages & ~kSubdirectoryBit;
        if (!Entry(languageDirectory, kLanguageUsEnglish, dataEntry) &&
            !FirstEntry(languageDirectory, dataEntry))
            return false;
        if ((dataEntry & kSubdirectoryBit) || !Fits(size, root + dataEntry, 16))
            return false;
        const std::uint32_t rva = U32At(data + root + dataEntry);
        length = U32At(data + root + dataEntry + 4);
        const std::int64_t offset = section.FileOffsetOf(rva);
        if (rva < section.VirtualAddress || offset < 0 ||
            !Fits(size, std::uint64_t(offset), length))
            return false;
        bytes = data + offset;
        return true;
    }

    // The target of a directory's first numeric entry.
    bool FirstEntry(std::uint64_t directory, std::uint32_t& target) const {
        const std::uint64_t at = root + directory;
        if (!Fits(size, at, 24))
            return false;
        const std::uint32_t named = U16At(data + at + 12);
        if (U16At(data + at + 14) == 0 || !Fits(size, at + 16, (std::uint64_t(named) + 1) * 8))
            return false;
        target = U32At(data + at + 16 + named * 8 + 4);
        return true;
    }
};

bool OpenResourceTree(const std::uint8_t* data, std::size_t size, ResourceTree& tree) {
    if (!FindResourceSection(data, size, tree.section))
        return false;
    const std::int64_t root = tree.section.FileOffsetOf(tree.section.DirectoryRva);
    if (root < 0)
        return false;
    tree.data = data;
    tree.size = size;
    tree.root = std::uint64_t(root);
    return true;
}

const Processor* ProcessorByMachine(std::uint32_t machine) {
    for (const Processor& p : Processors())
        if (p.machine == machine)
            return &p;
    return nullptr;
}

std::vector<std::uint8_t> GroupIconDirectory(const std::vector<std::uint8_t>& large,
                                             const std::vector<std::uint8_t>& small) {
    std::vector<std::uint8_t> out = {0, 0, kIconType, 0, 2, 0};
    const auto put = [&out](const std::vector<std::uint8_t>& image, std::uint16_t id) {
        const std::uint32_t n = std::uint32_t(image.size());
        const std::uint8_t entry[kIconGroupEntrySize] = {
            image[4],
            image[4],
            16,
            0,
            1,
            0,
            4,
            0, // side, side, colours, reserved, planes, bits
            std::uint8_t(n),
            std::uint8_t(n >> 8),
            std::uint8_t(n >> 16),
            std::uint8_t(n >> 24),
            std::uint8_t(id),
            std::uint8_t(id >> 8)};
        out.insert(out.end(), entry, entry + kIconGroupEntrySize);
    };
    put(large, kLargeIconId);
    put(small, kSmallIconId);
    return out;
}

// The resources every runtime image carries, and the Windows CE version a
// platform's image asks for: Windows Mobile 2003 is Windows CE 4.20, the
// older platforms ask for 3.0.
std::vector<PeResource> RuntimeResources(const std::string& platform) {
    const std::vector<std::uint8_t> large = DrawDefaultIconImage(32);
    const std::vector<std::uint8_t> small = DrawDefaultIconImage(16);
    return {
        {kRtIcon, kLargeIconId, kLanguageUsEnglish, large},
        {kRtIcon, kSmallIconId, kLanguageUsEnglish, small},
        {kRtGroupIcon, kIconGroupId, kLanguageUsEnglish, GroupIconDirectory(large, small)},
        {kRtBitmap, kCheckBoxBitmapId, kLanguageUsEnglish, DrawCheckBoxBitmap()},
        {kRtRcData, kPlatformVariantId, kLanguageUsEnglish,
         std::vector<std::uint8_t>(platform.begin(), platform.end())},
    };
}

std::uint16_t VersionMajor(const std::string& platform) {
    return platform == "_PPC4" ? 4 : 3;
}
std::uint16_t VersionMinor(const std::string& platform) {
    return platform == "_PPC4" ? 20 : 0;
}

const Processor* PairProcessor(const std::string& processor, const std::string& platform) {
    const auto& pairs = RuntimePairs();
    if (std::find(pairs.begin(), pairs.end(), std::make_pair(processor, platform)) == pairs.end())
        return nullptr;
    return &*std::find_if(Processors().begin(), Processors().end(),
                          [&](const Processor& q) { return processor == q.name; });
}

// The size of the import directory: zero for an image that imports nothing.
std::uint32_t ImportDirectorySize(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t pe = U32At(data + kPeOffsetField);
    const std::uint64_t field = pe + kOptionalHeaderField + 96 + 8 + 4;
    return Fits(size, field, 4) ? U32At(data + field) : 0;
}

} // namespace

const char* RuntimeImageKindText(RuntimeImageKind kind) {
    return kind == RuntimeImageKind::DeviceRuntime ? "Windows CE device runtime"
                                                   : "device emulator image (no device code)";
}

bool ReadRuntimeImageInfo(const std::uint8_t* data, std::size_t size, RuntimeImageInfo& info) {
    ResourceTree tree;
    if (!OpenResourceTree(data, size, tree))
        return false;
    const std::uint64_t pe = U32At(data + kPeOffsetField); // checked by OpenResourceTree
    const std::uint64_t optional = pe + kOptionalHeaderField;
    if (!Fits(size, pe + kSubsystemField, 2) || U16At(data + optional) != 0x10B ||
        U16At(data + pe + kSubsystemField) != kSubsystemWindowsCeGui)
        return false;
    const Processor* processor = ProcessorByMachine(U16At(data + pe + kMachineField));
    const std::uint8_t* variant = nullptr;
    std::uint32_t length = 0;
    if (!processor || !tree.Find(kRtRcData, kPlatformVariantId, variant, length))
        return false;
    // A view, not a copy: a damaged length may be as large as the file.
    const std::string_view platform(reinterpret_cast<const char*>(variant), length);
    if (std::find(kPlatforms.begin(), kPlatforms.end(), platform) == kPlatforms.end())
        return false;
    info.kind = ImportDirectorySize(data, size) ? RuntimeImageKind::DeviceRuntime
                                                : RuntimeImageKind::EmulatorImage;
    info.machine = processor->machine;
    info.processor = processor->name;
    info.platform = std::string(platform);
    return true;
}

bool ReadGroupIconImages(const std::uint8_t* data, std::size_t size,
                         std::vector<std::vector<std::uint8_t>>& images) {
    images.clear();
    ResourceTree tree;
    const std::uint8_t* group = nullptr;
    std::uint32_t length = 0;
    if (!OpenResourceTree(data, size, tree) ||
        !tree.Find(kRtGroupIcon, kIconGroupId, group, length))
        return false;
    if (length < kIconHeaderSize || U16At(group) != 0 || U16At(group + 2) != 1)
        return false;
    const std::uint32_t count = U16At(group + 4);
    if (count == 0 || kIconHeaderSize + std::uint64_t(count) * kIconGroupEntrySize > length)
        return false;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = group + kIconHeaderSize + i * kIconGroupEntrySize;
        const std::uint8_t* image = nullptr;
        std::uint32_t imageSize = 0;
        if (!tree.Find(kRtIcon, std::uint16_t(U16At(entry + 12)), image, imageSize) ||
            (total += imageSize) > kMaxGroupBytes) {
            images.clear();
            return false;
        }
        images.emplace_back(image, image + imageSize);
    }
    return true;
}

bool ReadCheckBoxBitmap(const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& bitmap) {
    ResourceTree tree;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (!OpenResourceTree(data, size, tree) ||
        !tree.Find(kRtBitmap, kCheckBoxBitmapId, bytes, length))
        return false;
    bitmap.assign(bytes, bytes + length);
    return true;
}

const std::vector<std::pair<std::string, std::string>>& RuntimePairs() {
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"ARM", "_PPC"},  {"ARM", "_HPC"},  {"ARM", "_PSPC"},  {"ARM", "_PPC4"},
        {"MIPS", "_PPC"}, {"MIPS", "_HPC"}, {"MIPS", "_PSPC"}, {"SH3", "_PPC"},
        {"SH3", "_HPC"},  {"SH3", "_PSPC"}, {"SH4", "_HPC"},   {"SH4", "_PSPC"},
        {"X86", "_PPC"},  {"X86", "_HPC"},  {"X86", "_PSPC"},  {"X86", "_PPC4"}};
    return pairs;
}

std::vector<std::uint8_t> MakeRuntimeImage(const std::string& processor,
                                           const std::string& platform) {
    const Processor* p = PairProcessor(processor, platform);
    if (!p)
        return {};
    PeImageRecipe recipe;
    recipe.Machine = p->machine;
    recipe.SubsystemMajor = VersionMajor(platform);
    recipe.SubsystemMinor = VersionMinor(platform);
    recipe.Code = p->code;
    recipe.Resources = RuntimeResources(platform);
    return BuildPeImage(recipe);
}

std::vector<std::uint8_t> MakeDeviceRuntimeImage(std::vector<std::uint8_t> code,
                                                 const std::string& processor,
                                                 const std::string& platform) {
    const Processor* p = PairProcessor(processor, platform);
    if (!p || !Fits(code.size(), 0, kPeOffsetField + 4))
        return {};
    const std::uint64_t pe = U32At(code.data() + kPeOffsetField);
    if (!Fits(code.size(), pe + kMachineField, 2) ||
        U16At(code.data() + pe + kMachineField) != p->machine ||
        !AddResourceSection(code, RuntimeResources(platform), VersionMajor(platform),
                            VersionMinor(platform)))
        return {};
    return code;
}

} // namespace vx::runtimes
