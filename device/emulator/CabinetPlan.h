#pragma once
// Turns a Windows CE cabinet and its setup information (read by the core's
// package analysis) into the installer's plan.

#include "InstallPlan.h"

#include <string>
#include <vector>

namespace vx::device {

bool ReadCabinetPlan(const std::vector<std::uint8_t>& cabinet, InstallPlan& plan,
                     std::string& error);

} // namespace vx::device
