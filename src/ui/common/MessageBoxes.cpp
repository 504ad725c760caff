#include "ui/common/MessageBoxes.h"

#include "ui/common/CoreTexts.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QString>
#include <QTextEdit>

#include <algorithm>

namespace vx {
namespace {

struct Seam {
    std::deque<MsgAnswer> answers;
    std::vector<MessageBoxes::Shown> recorded;
    bool answerWithDefault = false;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (Escape, the title bar's close) gives the
// answer that changes nothing.
MsgAnswer FromQtButton(int button, MsgButtons buttons) {
    switch (button) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

// A word the box's label cannot break (a long path in an error detail).
bool HasUnbreakableWord(const QString& text) {
    constexpr int kLongWord = 60;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongWord)
            return true;
    }
    return false;
}

// The box's label wraps at spaces only, so a long path ran past the box's
// edge. Such a text is shown in a frameless read-only text field that also
// breaks inside words; it looks like the label, and the text can still be
// selected and copied whole (Ctrl+C on the box copies it too).
void WrapAnywhere(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box.layout())
        return;
    auto* field = new QTextEdit(&box);
    field->setObjectName(QStringLiteral("txtMessage"));
    field->setReadOnly(true);
    field->setFrameShape(QFrame::NoFrame);
    field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field->viewport()->setAutoFillBackground(false);
    field->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field->setPlainText(text);
    const int width = label->fontMetrics().averageCharWidth() * 60;
    field->document()->setDocumentMargin(0);
    field->document()->setTextWidth(width);
    const int height = static_cast<int>(field->document()->size().height()) + 2;
    field->setFixedSize(width, std::min(height, 400));
    // The layout hands back the label's item, which is ours to delete.
    delete box.layout()->replaceWidget(label, field);
    label->hide();
}

MsgAnswer FirstButton(MsgButtons buttons) {
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
}

} // namespace

MsgAnswer MessageBoxes::Show(const std::u16string& text, MsgIcon icon, MsgButtons buttons) {
    return Show(text, icon, buttons, FirstButton(buttons));
}

MsgAnswer MessageBoxes::Show(const std::u16string& message, MsgIcon icon, MsgButtons buttons,
                             MsgAnswer defaultButton) {
    // A message of the core is shown in the window's language.
    const std::u16string text = CoreTexts::Translated(message).toStdU16String();
    Seam& seam = TheSeam();
    if (!seam.answers.empty() || seam.answerWithDefault) {
        seam.recorded.push_back({text, icon, buttons, defaultButton});
        if (seam.answers.empty())
            return defaultButton;
        const MsgAnswer answer = seam.answers.front();
        seam.answers.pop_front();
        return answer;
    }
    QMessageBox box(ToQtIcon(icon), QString::fromStdU16String(kProductName),
                    QString::fromStdU16String(text), ToQtButtons(buttons), owner_);
    box.setDefaultButton(ToQtButton(defaultButton));
    if (HasUnbreakableWord(box.text()))
        WrapAnywhere(box, box.text());
    return FromQtButton(box.exec(), buttons);
}

void MessageBoxes::QueueAnswer(MsgAnswer answer) {
    TheSeam().answers.push_back(answer);
}

void MessageBoxes::SetAnswerUnqueuedWithDefault(bool on) {
    TheSeam().answerWithDefault = on;
}

std::vector<MessageBoxes::Shown>& MessageBoxes::Recorded() {
    return TheSeam().recorded;
}

void MessageBoxes::ResetSeam() {
    TheSeam() = Seam{};
}

std::size_t MessageBoxes::QueuedAnswers() {
    return TheSeam().answers.size();
}

bool MessageBoxes::SeamAnswers() {
    return !TheSeam().answers.empty() || TheSeam().answerWithDefault;
}

} // namespace vx
