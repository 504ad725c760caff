#include "device/look/DeviceFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace vx::look {
namespace {

// Tahoma's closest relatives first: narrow humanist sans faces, then the
// common grotesques.
constexpr const char* kStandIns[] = {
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

QString StandIn() {
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : kStandIns) {
        const QString family = InstalledFamily(installed, QString::fromLatin1(candidate));
        if (!family.isEmpty())
            return family;
    }
    QFont any;
    any.setStyleHint(QFont::SansSerif);
    return any.defaultFamily();
}

} // namespace

QString MapDeviceFont() {
    static const QString family = [] {
        const QString standIn = StandIn();
        if (standIn != QLatin1String(kDeviceFontFamily))
            QFont::insertSubstitution(QLatin1String(kDeviceFontFamily), standIn);
        return standIn;
    }();
    return family;
}

QFont DeviceFont(int pixelSize, bool bold) {
    MapDeviceFont();
    QFont font(QString::fromLatin1(kDeviceFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace vx::look
