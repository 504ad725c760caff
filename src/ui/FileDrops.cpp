#include "ui/FileDrops.h"

#include "ui/VeltrixMain.h"
#include "ui/WindowProgress.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace vx {
namespace {

// Takes drops of project files on the main window.
class ProjectDropFilter : public QObject {
public:
    explicit ProjectDropFilter(TVeltrixMainForm& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!Project(drag->mimeData()).empty() && !form_.Progress().Busy())
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string path = Project(drop->mimeData());
            if (path.empty() || form_.Progress().Busy())
                return true;
            drop->acceptProposedAction();
            // Opening may ask questions: not while the file manager waits
            // for the drop to end.
            QTimer::singleShot(0, &form_, [form = &form_, path] {
                if (!form->Progress().Busy())
                    form->OpenProject(path, form->Modified());
            });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    static std::string Project(const QMimeData* data) {
        const auto files = DroppedFiles(data, QStringLiteral(".vxp"));
        return files.empty() ? std::string() : files.front();
    }

    TVeltrixMainForm& form_;
};

} // namespace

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

void AcceptProjectDrops(TVeltrixMainForm& form) {
    form.setAcceptDrops(true);
    form.installEventFilter(new ProjectDropFilter(form));
}

} // namespace vx
