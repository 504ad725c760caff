// Time of one package identification (IdentifyPackage) on real cabinets,
// and how often it opens the cabinet and decompresses an entry.
//
//   bench_identify [CAB...]   (default: typical cabinets of the fixtures)

#include "packages/PackageIdentification.h"
#include "packages/cabfiles.h"
#include "project/CodePage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double MedianMicroseconds(const std::string& cab, int runs, bool& ok, std::u16string& name,
                          vx::TPackageProcessor& processor) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ok = vx::IdentifyPackage(cab, name, processor);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> cabs(argv + 1, argv + argc);
    if (cabs.empty()) {
        const std::string dir = VX_BENCH_FIXTURES_DIR "/cabs/";
        for (const char* c :
             {"Sample.HPC_SH3.CAB", "Basic.HPC_2577.CAB", "App.WM.CAB", "NETCFv35.wm.armv4i.cab",
              "fdj-FlashSMS.cab", "osc-2002a-xmlonly.cab"})
            cabs.push_back(dir + c);
    }
    const int runs = 50;
    std::printf("%-28s %10s %8s %6s %6s  %s\n", "cabinet", "median us", "result", "opens", "decomp",
                "name / processor");
    for (const auto& cab : cabs) {
        bool ok = false;
        std::u16string name;
        vx::TPackageProcessor processor = vx::ppInvalid;
        const auto before = vx::CABRunCounters();
        vx::IdentifyPackage(cab, name, processor);
        const auto after = vx::CABRunCounters();
        const double us = MedianMicroseconds(cab, runs, ok, name, processor);
        const std::string shortName = cab.substr(cab.find_last_of('/') + 1);
        std::printf("%-28s %10.1f %8s %6llu %6llu  %s / %d\n", shortName.c_str(), us,
                    ok ? "ok" : "failed",
                    static_cast<unsigned long long>(after.Opens - before.Opens),
                    static_cast<unsigned long long>(after.Decompressions - before.Decompressions),
                    vx::WideToUtf8(name).c_str(), processor);
    }
    std::printf("(median of %d identifications each; opens and decompressions counted for one)\n",
                runs);
    return 0;
}
