#pragma once
// The common frame of the two questions asked while packages are added (an
// invalid package, a processor that is not supported): the exclamation icon,
// the explanations, a processor list, the file's path and Yes/No. Yes is the
// accepted result; No, Escape and the close box reject.

#include "project/VeltrixData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vx {

class TPackageErrorForm : public QDialog {
    Q_OBJECT
public:
    // The path the question is about; shown wrapped over two lines and in
    // full as the tooltip.
    void SetFileName(const QString& path);
    QString FileName() const { return fileName_; }

    // Preset before showing, read after Yes.
    void SetProcessor(TPackageProcessor code);
    TPackageProcessor Processor() const;

    QLabel* imgIcon = nullptr;
    QLabel* lblFileName = nullptr;
    QComboBox* cmbProcessors = nullptr;

protected:
    TPackageErrorForm(QWidget* parent, const QString& caption, int clientHeight);

    // The dialog's content, top to bottom, beside the icon.
    QLabel* AddText(const QString& text, const char* objectName);
    void AddProcessorRow();
    void AddFileNameRow();
    QVBoxLayout* Body() { return body_; }

    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    QVBoxLayout* body_ = nullptr;
    QString fileName_;
};

} // namespace vx
