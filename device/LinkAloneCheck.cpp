// Built with the device runtime and the format module only: a symbol of the
// desktop core that the runtime came to need would fail this link. One call
// into each unit of the runtime pulls that whole unit in.

#include "device/RuntimeText.h"
#include "device/SetupRuntime.h"
#include "device/TextCase.h"

#include <cstring>

int main() {
    using namespace vx::device;
    const bool linked = !FormatSpace(1).empty() && UpperChar(u'a') == u'A' &&
                        std::strlen(OutcomeText(Outcome::Installed)) > 0;
    return linked ? 0 : 1;
}
