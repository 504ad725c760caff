#pragma once
// The pictures the window takes from the setup package's runtime image: its
// icon (group 128) and the Components tree's check boxes (bitmap 136).

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <ostream>
#include <vector>

namespace vx::device {

// The icon of group 128; its sizes are written to the transcript.
QIcon SetupIcon(const std::vector<std::uint8_t>& runtimeImage, std::ostream& out);

struct CheckBoxImages {
    QPixmap Unticked, Ticked;
};
// The two 16-pixel images of bitmap 136, white transparent. False when the
// image has no readable bitmap 136 (the tree then shows no boxes, as the
// device's would).
bool ReadCheckBoxImages(const std::vector<std::uint8_t>& runtimeImage, CheckBoxImages& images);

} // namespace vx::device
