#include "ui/shell/RecentFiles.h"

#include "project/PathFuncs.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace vx {
namespace {

const QString kGroup = QStringLiteral("Recent Files");

QString ValueName(std::size_t number) {
    return QStringLiteral("Recent File %1").arg(number);
}

} // namespace

void TRecentFiles::Add(const std::string& path) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const std::string& e) { return SamePath(e, path); }),
                   entries_.end());
    if (entries_.size() >= kMaxEntries)
        entries_.resize(kMaxEntries - 1);
    entries_.insert(entries_.begin(), path);
}

void TRecentFiles::Load(QSettings& settings) {
    entries_.clear();
    settings.beginGroup(kGroup);
    for (std::size_t n = 1; n <= kMaxEntries; ++n) {
        const QVariant value = settings.value(ValueName(n));
        if (!value.isValid())
            break;
        entries_.push_back(value.toString().toStdString());
    }
    settings.endGroup();
}

void TRecentFiles::Save(QSettings& settings) const {
    settings.beginGroup(kGroup);
    for (std::size_t n = 1; n <= kMaxEntries; ++n)
        settings.remove(ValueName(n));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        settings.setValue(ValueName(i + 1), QString::fromStdString(entries_[i]));
    settings.endGroup();
    settings.sync();
}

} // namespace vx
