// veltrix: the authoring program. With "/build PROJECT.vxp" (also "/BUILD"
// and "--build") it builds the project's setup packages without a window.

#include "app/veltrix/ConsoleBuildProgress.h"
#include "app/veltrix/UnattendedBuild.h"
#include "project/ConsoleMessages.h"
#include "runtimes/EmbeddedRuntimeImages.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string project = vx::UnattendedBuildPath(args);
    if (project.empty()) {
        std::fprintf(stderr, "veltrix: the program window is not available yet.\n"
                             "usage: veltrix /build PROJECT.vxp   (also /BUILD or --build)\n");
        return vx::kExitUsage;
    }
    vx::RegisterRuntimeImages();
    vx::ConsoleMessages messages;
    vx::ConsoleBuildProgress progress(stdout, stderr, messages, isatty(STDERR_FILENO) != 0);
    return vx::RunUnattendedBuild(project, progress, messages);
}
