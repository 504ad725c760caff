#include "ui/shell/ProjectDrops.h"

#include "ui/common/DroppedFiles.h"
#include "ui/common/WindowProgress.h"
#include "ui/shell/VeltrixMain.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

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

void AcceptProjectDrops(TVeltrixMainForm& form) {
    form.setAcceptDrops(true);
    form.installEventFilter(new ProjectDropFilter(form));
}

} // namespace vx
