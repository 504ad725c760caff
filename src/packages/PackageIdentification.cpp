/*
 * Reads a cabinet's setup information, widens its application name and maps its processor number
 * to the project's code, turning a failed read or any exception into false.
 */
#include "packages/PackageIdentification.h"

#include "packages/CECAB.h"
#include "project/CodePage.h"

namespace vx {

TPackageProcessor ProcessorFromCEProcessorType(std::int32_t processorType) {
    switch (processorType) {
    case 0:
        return ppAll;
    case 386:
    case 486:
    case 586:
    case 686:
        return ppX86;
    case 1824:
    case 2080:
    case 2336:
    case 2577:
        return ppARM;
    case 2000:
    case 3000:
    case 4000:
    case 5000:
        return ppMIPS;
    case 10003:
        return ppSH3;
    case 10005:
        return ppSH4;
    default:
        return ppInvalid;
    }
}

bool IdentifyPackage(const std::string& cabPath, std::u16string& appName,
                     TPackageProcessor& processor) {
    try {
        // Declared before setup so that it is destroyed after it: setup holds a plain pointer to
        // this object.
        TCABFile cabinet;
        TCESetup setup;
        setup.Cabinet = &cabinet;
        if (!setup.ReadCabinet(cabPath))
            return false;
        // The conversion may throw, so it runs before either output is assigned; a failure leaves
        // both as the caller passed them.
        std::u16string name = AnsiToWide(setup.Project.AppName);
        processor = ProcessorFromCEProcessorType(setup.Project.ProcessorType);
        appName = std::move(name);
        return true;
    } catch (...) {
        return false; // out of memory: not identified
    }
}

} // namespace vx
