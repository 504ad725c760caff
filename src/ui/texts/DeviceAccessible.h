#pragma once
// How a screen reader sees the device mock-up: each text reads as the text
// the device shows, and an element the author can edit (one with a
// catalogue position) is a button that the keyboard reaches through the
// device panel (the arrow keys, then Enter).

namespace vx {

// Makes the mock-up's elements known to the accessibility system; called by
// each element's constructor, it does its work once.
void RegisterDeviceAccessibility();

} // namespace vx
