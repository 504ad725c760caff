#include "builder/ExeIcon.h"
#include "format/ExeLayout.h"
#include "format/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

using namespace exe;

namespace {

bool ReadWholeFile(int fd, std::vector<std::uint8_t>& bytes) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(fd, data + done, size - done, off_t(offset + done));
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

IconResult LocateIconSlot(const std::uint8_t* exe, std::size_t size, std::uint32_t imageSize,
                          bool iconCompatible, std::uint64_t& slotOffset) {
    TResourceSection section;
    std::uint32_t slotRva = 0;
    if (!FindResourceSection(exe, size, section) ||
        !FindIconImageEntry(exe, size, section, imageSize, slotRva))
        return IconResult::NoSlot;
    if (!iconCompatible)
        return IconResult::Incompatible;
    const std::int64_t offset = section.FileOffsetOf(slotRva);
    if (offset < 0 || !Fits(size, std::uint64_t(offset), imageSize))
        return IconResult::IoFailure;
    slotOffset = std::uint64_t(offset);
    return IconResult::Written;
}

IconResult ApplyIconImages(std::vector<std::uint8_t>& exe, const TIconFile& icon,
                           std::vector<TIconSlot>* slots) {
    if (!IconPassesTest(icon, itSmallOrLarge4Bit) && !IconPassesTest(icon, itSmallOrLarge8Bit))
        return IconResult::Written;
    const bool compatible =
        IconPassesTest(icon, itSmallOrLarge4Bit) || IconPassesTest(icon, itSmallAndLarge8Bit);
    IconResult result = IconResult::Written;
    for (const TIconImage& image : icon.Images) {
        std::uint64_t offset = 0;
        result = LocateIconSlot(exe.data(), exe.size(), image.Size, compatible, offset);
        if (result == IconResult::NoSlot)
            continue;
        if (result != IconResult::Written)
            return result;
        std::memcpy(exe.data() + offset, icon.Bytes(image), image.Size);
        if (slots)
            slots->push_back({offset, image.Size});
    }
    return result;
}

bool TExeIcon::IconFits(int kind) const {
    TIconFile icon;
    return ReadIconFile(Icon, icon) && IconPassesTest(icon, kind);
}

IconResult TExeIcon::ApplyIcon(const std::string& source, const std::string& target) const {
    std::error_code ec;
    if (source != target && !std::filesystem::equivalent(source, target, ec)) {
        ec.clear();
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            return IconResult::IoFailure;
    }
    FileHandle file(open(target.c_str(), O_RDWR | O_CLOEXEC));
    std::vector<std::uint8_t> exe;
    if (file.get() < 0 || !ReadWholeFile(file.get(), exe))
        return IconResult::IoFailure;
    TIconFile icon;
    if (!ReadIconFile(Icon, icon))
        return IconResult::Written; // a missing or unreadable icon passes no test: nothing changes
    std::vector<TIconSlot> slots;
    const IconResult result = ApplyIconImages(exe, icon, &slots);
    // Only the slot bytes go back to the file; the size never changes.
    for (const TIconSlot& slot : slots)
        if (!WriteAt(file.get(), exe.data() + slot.Offset, slot.Size, slot.Offset))
            return IconResult::IoFailure;
    return result;
}

} // namespace vx
