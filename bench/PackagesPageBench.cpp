// Speed of the Windows CE Packages page in a shown window that repaints as
// it goes: adding every real cabinet of the fixtures in one Add, and listing
// a project of 500 packages (first just after opening, when every package is
// identified again, then once more with everything known).
//
//   bench_packages_page [PACKAGES]   (default 500)

#include "project/SystemFuncs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/packages/PackageErrorForm.h"
#include "ui/packages/PackagesPage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The parts of the main window the page uses: the project, message boxes, the
// status line and progress bar.
class BenchShell : public vx::PageShell {
public:
    QWidget window;
    QLabel* status = new QLabel(&window);
    QProgressBar* bar = new QProgressBar(&window);
    vx::WindowProgress progress{status, bar};
    vx::ProjectState project = vx::NewProjectState();
    vx::MessageBoxes boxes{&window};
    vx::TPackagesPage* page = new vx::TPackagesPage(*this, &window);

    BenchShell() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page, 1);
        layout->addWidget(status);
        layout->addWidget(bar);
        window.resize(600, 454);
    }
    vx::ProjectState& Project() override { return project; }
    vx::MessageBoxes& Messages() override { return boxes; }
    vx::WindowProgress& Progress() override { return progress; }
    bool PickVariable(std::u16string&) override { return false; }
    void SetModifiedFlag() override {}
    bool LoadingPage() const override { return false; }
};

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::vector<std::string> RealCabinets() {
    std::vector<std::string> cabs;
    for (const auto& entry : fs::directory_iterator(VX_BENCH_FIXTURES_DIR "/cabs"))
        cabs.push_back(entry.path().string());
    std::sort(cabs.begin(), cabs.end());
    return cabs;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int listed = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

    // The packages the identification cannot place ask their question; the
    // author answers at once.
    QTimer answerer;
    int questions = 0;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* q = qobject_cast<vx::TPackageErrorForm*>(QApplication::activeModalWidget())) {
            ++questions;
            q->accept();
        }
    });
    answerer.start(0);

    const std::vector<std::string> cabs = RealCabinets();
    BenchShell adding;
    adding.window.show();
    QCoreApplication::processEvents();
    const double addMs = MillisecondsOf([&] { adding.page->AddPackages(cabs); });
    std::printf("add %zu real cabinets in one Add: %.1f ms (%d questions answered, %d rows)\n",
                cabs.size(), addMs, questions, adding.page->lvPackages->topLevelItemCount());

    // A project as opened from a file: distinct paths (links to the real
    // cabinets), none identified yet.
    const fs::path links =
        fs::temp_directory_path() / ("vx-bench-list-" + std::to_string(::getpid()));
    fs::create_directories(links);
    BenchShell listing;
    for (int i = 0; i < listed; ++i) {
        const fs::path link = links / ("package" + std::to_string(i) + ".cab");
        fs::create_symlink(cabs[std::size_t(i) % cabs.size()], link);
        auto record = std::make_unique<vx::TPACKAGEFILE>();
        record->FileName = link.string();
        record->ComponentName = u"Component";
        record->Processor = vx::ppARM;
        listing.project.Packages.push_back(std::move(record));
    }
    listing.window.show();
    QCoreApplication::processEvents();
    const double firstMs = MillisecondsOf([&] { listing.page->ListPackages(); });
    const double againMs = MillisecondsOf([&] { listing.page->ListPackages(); });
    std::printf("list %d packages just opened (each identified): %.1f ms\n", listed, firstMs);
    std::printf("list %d packages again (all known): %.1f ms (%d rows)\n", listed, againMs,
                listing.page->lvPackages->topLevelItemCount());
    fs::remove_all(links);
    std::printf("goals: add under 2000 ms, list under 500 ms\n");
    return 0;
}
