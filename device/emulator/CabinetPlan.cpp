#include "CabinetPlan.h"

namespace vx::device {

bool ReadCabinetPlan(const std::vector<std::uint8_t>&, InstallPlan&, std::string& error) {
    error = "this build cannot read cabinets yet";
    return false;
}

} // namespace vx::device
