#include "ui/common/FileDialogs.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <deque>

namespace vx::FileDialogs {
namespace {

struct Seam {
    std::deque<std::vector<std::string>> answers;
    std::vector<Request> requests;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

std::vector<std::string> RunDialog(QWidget* owner, const QString& title, const QString& filter,
                                   const std::string& initialPath, Kind kind) {
    std::vector<std::string> names;
    if (TakeQueued(kind, initialPath, names))
        return names;
    QFileDialog dialog(owner, title, QString::fromStdString(initialPath), filter);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (kind == Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(kind == Kind::OpenMany ? QFileDialog::ExistingFiles
                                                  : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return names;
    for (const QString& file : dialog.selectedFiles())
        names.push_back(file.toStdString());
    return names;
}

std::string First(const std::vector<std::string>& names) {
    return names.empty() ? std::string() : names.front();
}

} // namespace

std::string OpenFile(QWidget* owner, const QString& title, const QString& filter,
                     const std::string& initialPath) {
    return First(RunDialog(owner, title, filter, initialPath, Kind::Open));
}

std::vector<std::string> OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                                   const std::string& initialPath) {
    return RunDialog(owner, title, filter, initialPath, Kind::OpenMany);
}

std::string SaveFile(QWidget* owner, const QString& title, const QString& filter,
                     const std::string& initialPath) {
    return First(RunDialog(owner, title, filter, initialPath, Kind::Save));
}

void QueueFileName(const std::string& name) {
    TheSeam().answers.push_back(name.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{name});
}

void QueueFileNames(const std::vector<std::string>& names) {
    TheSeam().answers.push_back(names);
}

bool TakeQueued(Kind kind, const std::string& initialPath, std::vector<std::string>& names) {
    Seam& seam = TheSeam();
    if (seam.answers.empty())
        return false;
    seam.requests.push_back({kind, initialPath});
    names = seam.answers.front();
    seam.answers.pop_front();
    return true;
}

std::vector<Request>& Requests() {
    return TheSeam().requests;
}

void ResetSeam() {
    TheSeam() = Seam{};
}

std::size_t QueuedAnswers() {
    return TheSeam().answers.size();
}

} // namespace vx::FileDialogs
