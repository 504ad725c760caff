#pragma once
// What the build tests share: a progress recorder, device runtime images to
// build with, a project in a temporary folder and the read-back of a setup
// package.

#include "builder/BuildProgress.h"
#include "format/SetupPackageFormat.h"
#include "project/VeltrixData.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace vxtest {

class RecordingProgress : public vx::BuildProgress {
public:
    std::vector<std::u16string> report, captions, errors, errorDetails;
    std::vector<int> steps;        // BeginStep as +s, EndStep as -s
    std::vector<std::string> ends; // "failed" (BuildFailed), "summary" (ShowSummary)
    bool progressShown = false;
    int cleared = 0;

    void ClearReport() override {
        report.clear();
        ++cleared;
    }
    void AddReportLine(const vx::Wording& line) override { report.push_back(line.English()); }
    void SetStatus(const vx::Wording& text) override { captions.push_back(text.English()); }
    void BeginStep(vx::TBuildStep s) override { steps.push_back(static_cast<int>(s)); }
    void EndStep(vx::TBuildStep s) override { steps.push_back(-static_cast<int>(s)); }
    void ShowProgress(bool on) override { progressShown = on; }
    void ReportError(const std::u16string& text, const vx::Wording& detail) override {
        errors.push_back(text);
        errorDetails.push_back(detail.English());
    }
    void BuildFailed() override { ends.push_back("failed"); }
    void ShowSummary() override { ends.push_back("summary"); }
    std::u16string ReportText() const;
};

// Registers a stand-in runtime image under each of the 16 names: "MZ" and
// the name, so a test can tell which one a setup package starts with.
void RegisterTestRuntimes();
std::vector<std::uint8_t> TestRuntimeImage(const std::string& name);

// A project writing into dir/out, with no icon.
vx::ProjectState TestProject(const TempDir& dir, vx::TDevicePlatform platform);
void AddPackage(vx::ProjectState& project, const fs::path& cab, vx::TPackageProcessor processor,
                bool manual = false, const std::u16string& name = u"");

// A setup package read back: its setup data and every package's bytes.
struct ReadBack {
    vx::format::FormatError error = vx::format::FormatError::None;
    vx::format::SetupData data;
    std::vector<std::vector<std::uint8_t>> packages;
};
ReadBack ReadSetupPackage(const fs::path& path);

// The names of the files in a folder, sorted.
std::vector<std::string> FileNames(const fs::path& dir);

} // namespace vxtest
