#pragma once
// The icon of a device executable: the author's icon images are written, in
// place, over the executable's own icon images of the same byte size. No
// resource directory is rebuilt, so the file size never changes.
//
// The builder's use:
//     TExeIcon exeIcon;
//     exeIcon.Icon = project.IconFile;
//     if (exeIcon.IconFits(itSmallOrLarge4Bit))
//         exeIcon.ApplyIcon(path, path); // result ignored: the default icon stays

#include "builder/IconsFuncs.h"
#include "format/PeResources.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// How ApplyIcon or placing one image ended; the values are their result codes.
enum class IconResult : int {
    Written = 0,
    NoSlot = -10,       // no icon image of that size, or not an executable
    IoFailure = -11,    // reading or writing failed, or the slot runs past the end
    Incompatible = -12, // the icon passes neither test 0 nor test 7
};

// Where one icon image of imageSize bytes goes: Written with the slot's file
// offset, or NoSlot, Incompatible (when iconCompatible is false) or IoFailure
// (the slot runs past the end). The slot is the first data entry of that size
// in a depth-first walk of the resource tree that follows only the numeric
// type 3 (icon) at the top and skips named entries at every level.
IconResult LocateIconSlot(const std::uint8_t* exe, std::size_t size, std::uint32_t imageSize,
                          bool iconCompatible, std::uint64_t& slotOffset);

// A range of the executable that received an icon image.
struct TIconSlot {
    std::uint64_t Offset = 0;
    std::uint32_t Size = 0;
};

// Writes the icon's images over the executable's slots in memory, in
// directory order: an image without a slot is skipped, the first other
// failure is returned, else the last image's result. An icon that passes
// neither test 0 nor test 4 changes nothing and gives Written. The ranges written
// are added to slots when given.
IconResult ApplyIconImages(std::vector<std::uint8_t>& exe, const TIconFile& icon,
                           std::vector<TIconSlot>* slots = nullptr);

class TExeIcon {
public:
    std::string Icon; // path of the ".ico" file

    // False when Icon cannot be read as an icon file; otherwise the test of
    // the kind (itSmallOrLarge4Bit, itSmallOrLarge8Bit, itSmallAndLarge8Bit).
    bool IconFits(int kind) const;

    // Writes Icon's images into target. With the same path twice the
    // executable is changed in place (the build's use); with two paths target
    // becomes a copy of source first. Only slot bytes are written.
    IconResult ApplyIcon(const std::string& source, const std::string& target) const;
};

} // namespace vx
