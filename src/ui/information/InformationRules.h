#pragma once
// What the Main Information and Build Information pages decide without any
// widget: the checks before the Main Information page may be left, and how the
// screen list and the Windows Mobile 2003 box map to the Platform option.

#include "project/VeltrixData.h"

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The Main Information field a failed check is about.
enum class TMainInfoField { SoftwareName, CompanyName, InstallDir };

struct TMainInfoProblem {
    TMainInfoField Field;
    std::u16string Message;
};

// The checks in their order; the first failure, or nothing when all pass.
// A name of blanks only passes (only an empty field fails); the variables are
// refused in either name in any letter case but allowed in the directory.
std::optional<TMainInfoProblem> CheckMainInformation(std::u16string_view softwareName,
                                                     std::u16string_view companyName,
                                                     std::u16string_view installDir);

// The screen list's items: 0 full screen (Pocket PC), 1 horizontal, 2 vertical.
inline constexpr int kScreenSizeCount = 3;

struct TScreenChoice {
    int ScreenIndex = 0;
    bool WindowsMobile2003 = false;
};

// Code 3 is item 0 with the box ticked; a code above 3 (only a hand-made file
// holds one) shows as the vertical screen, the runtime the build picks for it.
TScreenChoice ScreenChoiceOf(TDevicePlatform platform);

// The item index, replaced by 3 when it is 0 and the box is ticked; an index
// outside the list counts as item 0.
TDevicePlatform PlatformOf(int screenIndex, bool windowsMobile2003);

// The Windows Mobile 2003 box is usable only with the full screen.
inline bool WindowsMobile2003Allowed(int screenIndex) {
    return screenIndex == 0;
}

// The italic text under the screen list; "\n" breaks the line.
std::u16string ScreenSizeInfo(int screenIndex);

} // namespace vx
