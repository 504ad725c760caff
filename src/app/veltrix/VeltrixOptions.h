#pragma once
// The options of the veltrix program around its own words (a project path,
// "/build PROJECT"): --help, --version, --quiet and --verbose.

#include "app/veltrix/ConsoleBuildProgress.h"

#include <optional>

namespace vx {

// Takes the options out of argv. Returns the exit status when the program is
// done (help or version shown: 0; an unknown option: 2); otherwise nothing,
// with detail set and argc/argv holding the remaining words.
std::optional<int> TakeVeltrixOptions(int& argc, char** argv, ProgressDetail& detail);

} // namespace vx
