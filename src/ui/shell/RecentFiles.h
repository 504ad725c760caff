#pragma once
// The recent-files list: at most six project paths, the most recent first.
// The list rules are plain C++; the storage is the user's settings
// (organisation "Orlin", application "Veltrix"), group "Recent Files", values
// "Recent File 1" to "Recent File 6", number 1 the most recent.

#include <string>
#include <vector>

class QSettings;

namespace vx {

class TRecentFiles {
public:
    static constexpr std::size_t kMaxEntries = 6;

    // Moves path to the top: an entry naming the same file (SamePath) is
    // removed first; a full list loses its last entry.
    void Add(const std::string& path);
    const std::vector<std::string>& Entries() const { return entries_; }

    // Reads "Recent File 1", "Recent File 2", ... and stops at the first
    // number that is missing.
    void Load(QSettings& settings);
    // Deletes the values numbered 1 to 6, then writes one value per entry.
    void Save(QSettings& settings) const;

private:
    std::vector<std::string> entries_;
};

} // namespace vx
