#include "ui/texts/DeviceLook.h"

#include <QFontDatabase>
#include <QStringList>

namespace vx {
namespace {

// Tahoma's closest relatives first: narrow humanist sans faces, then the
// common grotesques.
constexpr const char* kSansCandidates[] = {
    "Tahoma", "DejaVu Sans Condensed", "Verdana",   "Liberation Sans", "Arimo",
    "Arial",  "Nimbus Sans",           "Noto Sans", "DejaVu Sans",     "FreeSans"};

// The installed family of that name, also when listed with its foundry
// ("Nimbus Sans [urw]"); empty when none is.
QString InstalledFamily(const QStringList& installed, const QString& name) {
    for (const QString& family : installed)
        if (family.compare(name, Qt::CaseInsensitive) == 0 ||
            family.startsWith(name + QStringLiteral(" ["), Qt::CaseInsensitive))
            return family;
    return {};
}

} // namespace

void MapDeviceFonts() {
    static const bool mapped = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : kSansCandidates) {
            const QString family = InstalledFamily(installed, QString::fromLatin1(candidate));
            if (family.isEmpty())
                continue;
            if (family != QLatin1String(kDeviceFontFamily))
                QFont::insertSubstitution(QLatin1String(kDeviceFontFamily), family);
            return true;
        }
        return false;
    }();
    (void)mapped;
}

QFont DeviceFont(int pixelSize, bool bold) {
    MapDeviceFonts();
    QFont font(QString::fromLatin1(kDeviceFontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace vx
