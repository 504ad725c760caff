#pragma once
// The device HTML of rich texts, for tests that check what survives editing.

#include "texts/DeviceView.h"
#include "texts/RTF2HTML.h"

#include <QString>

#include <string>
#include <string_view>

namespace vxtest {

// The HTML the build writes for an 8-bit or a stored (wide) RTF text.
inline QString DeviceHtml(std::string_view rtf) {
    return QString::fromStdU16String(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
}
inline QString DeviceHtml(const std::u16string& rtf) {
    return QString::fromStdU16String(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
}

// What the device shows of a stored (wide) RTF text.
inline vx::DeviceView DeviceViewOf(const std::u16string& rtf) {
    return vx::ReadDeviceHtml(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
}

// Both views, for a failure message.
inline QString DescribeViews(const std::u16string& a, const std::u16string& b) {
    return QString::fromStdString(vx::DescribeDeviceView(DeviceViewOf(a)) + "--\n" +
                                  vx::DescribeDeviceView(DeviceViewOf(b)));
}

// True when after is before with words inserted at one place.
inline bool DiffersOnlyBy(const QString& before, const QString& after, const QString& words) {
    if (after.size() != before.size() + words.size())
        return false;
    for (qsizetype at = 0; at <= before.size(); ++at)
        if (after.left(at) == before.left(at) && after.mid(at, words.size()) == words &&
            after.mid(at + words.size()) == before.mid(at))
            return true;
    return false;
}

} // namespace vxtest
