#include "ui/common/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace vx {

std::vector<std::string> DroppedFiles(const QMimeData* data, const QString& extension) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && path.endsWith(extension, Qt::CaseInsensitive))
            files.push_back(path.toStdString());
    }
    return files;
}

} // namespace vx
