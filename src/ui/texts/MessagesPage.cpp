#include "ui/texts/MessagesPage.h"

#include "project/DefaultTexts.h"
#include "ui/common/PageParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vx {
namespace {

constexpr int kPositionRole = Qt::UserRole;

// Messages keep Windows line breaks (CR LF); the memo works with LF.
QString ToMemo(const std::u16string& text) {
    QString shown = QString::fromStdU16String(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}
std::u16string FromMemo(const QString& text) {
    QString stored = text;
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return stored.toStdU16String();
}

std::u16string EntryAt(const std::vector<std::u16string>& texts, int position) {
    return position >= 0 && std::size_t(position) < texts.size() ? texts[std::size_t(position)]
                                                                 : std::u16string();
}

// Wide enough to show every caption of the tree whole, expanded or not,
// beside its scroll bar.
int WidestNodeWidth(const QTreeWidget* tree) {
    const QFontMetrics metrics(tree->font());
    int widest = 0;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree->topLevelItem(g);
        widest = std::max(widest, metrics.horizontalAdvance(group->text(0)));
        for (int i = 0; i < group->childCount(); ++i)
            widest = std::max(widest, tree->indentation() +
                                          metrics.horizontalAdvance(group->child(i)->text(0)));
    }
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width() : 16;
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return widest + tree->indentation() + icon + 16 + scrollBar + 2 * tree->frameWidth();
}

QPlainTextEdit* NewMemo(QWidget* page, const char* name) {
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

QLabel* NewLabel(QWidget* page, const char* name, const QString& text, bool bold = false) {
    auto* label = new QLabel(text, page);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

TSetupMessagesPage::TSetupMessagesPage(PageShell& shell, QWidget* parent)
    : WizardPage(shell, parent) {
    setObjectName(QStringLiteral("SetupMessagesPage"));
    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblSetupMsgsTitle", tr("Setup Messages"), "lblSetupMsgsMsg",
                   tr("Now you are going to customize the setup messages. Veltrix allows you "
                      "change the setup messages as you need working with Unicode texts."),
                   UiPicture(QStringLiteral("page-messages")));
    layout->addSpacing(6);

    lblSetupMessages = NewLabel(this, "lblSetupMessages", tr("Setup Messages"), true);
    tvMessages = new QTreeWidget(this);
    tvMessages->setObjectName(QStringLiteral("tvMessages"));
    tvMessages->setHeaderHidden(true);
    tvMessages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMessages->setSelectionMode(QAbstractItemView::SingleSelection);
    BuildMessageTree();
    tvMessages->setMinimumWidth(WidestNodeWidth(tvMessages));
    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(lblSetupMessages);
    treeColumn->addWidget(tvMessages, 1);

    lblDefMessage = NewLabel(this, "lblDefMessage", tr("Default Message"));
    txtDefMessage = NewMemo(this, "txtDefMessage");
    txtDefMessage->setReadOnly(true);
    txtDefMessage->setFocusPolicy(Qt::NoFocus);
    txtDefMessage->setBackgroundRole(QPalette::Button);
    QPalette buttonFace = txtDefMessage->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    txtDefMessage->setPalette(buttonFace);
    lblCurMessage = NewLabel(this, "lblCurMessage", tr("Current Message"));
    txtCurMessage = NewMemo(this, "txtCurMessage");
    lblCurMessage->setBuddy(txtCurMessage);
    btnDefMessage =
        NewSmallButton(this, "btnDefMessage", tr("Copy Default Message"), "copy-default");
    btnVarMessages = NewSmallButton(this, "btnVarMessages", tr("Variables"), "variables");

    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(lblCurMessage, 1);
    currentRow->addWidget(btnDefMessage);
    currentRow->addWidget(btnVarMessages);
    auto* memoColumn = new QVBoxLayout;
    memoColumn->addWidget(lblDefMessage);
    memoColumn->addWidget(txtDefMessage, 1);
    memoColumn->addLayout(currentRow);
    memoColumn->addWidget(txtCurMessage, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(treeColumn, 2);
    columns->addLayout(memoColumn, 3);
    layout->addLayout(columns, 1);

    setTabOrder(tvMessages, txtCurMessage);
    setTabOrder(txtCurMessage, btnDefMessage);
    setTabOrder(btnDefMessage, btnVarMessages);

    connect(tvMessages, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { tvMessagesChange(node); });
    connect(txtCurMessage, &QPlainTextEdit::textChanged, this, [this] { txtCurMessageChange(); });
    connect(btnDefMessage, &QToolButton::clicked, this, [this] { btnDefMessageClick(); });
    connect(btnVarMessages, &QToolButton::clicked, this, [this] { btnVarMessagesClick(); });
    tvMessagesChange(nullptr);
}

// Groups have no position; their items carry the catalogue position.
void TSetupMessagesPage::BuildMessageTree() {
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon itemIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const MessageTreeGroup& group : MessageTree()) {
        auto* groupNode =
            new QTreeWidgetItem(tvMessages, {QString::fromStdU16String(group.caption)});
        groupNode->setIcon(0, groupIcon);
        for (const MessageTreeItem& item : group.items) {
            auto* node = new QTreeWidgetItem(groupNode, {QString::fromStdU16String(item.caption)});
            node->setIcon(0, itemIcon);
            node->setData(0, kPositionRole, item.position);
        }
    }
}

void TSetupMessagesPage::tvMessagesChange(QTreeWidgetItem* node) {
    const bool editable = node && node->data(0, kPositionRole).isValid();
    for (QWidget* w : std::initializer_list<QWidget*>{lblDefMessage, txtDefMessage, lblCurMessage,
                                                      txtCurMessage, btnVarMessages, btnDefMessage})
        w->setEnabled(editable);
    FLoading = true;
    if (editable) {
        FCurrentMessage = node->data(0, kPositionRole).toInt();
        const ProjectState& project = Shell().Project();
        txtDefMessage->setPlainText(ToMemo(EntryAt(project.DefaultTexts, FCurrentMessage)));
        txtCurMessage->setPlainText(ToMemo(EntryAt(project.Messages, FCurrentMessage)));
    } else {
        FCurrentMessage = -1;
        txtDefMessage->clear();
        txtCurMessage->clear();
    }
    FLoading = false;
}

void TSetupMessagesPage::txtCurMessageChange() {
    if (FLoading || Shell().LoadingPage() || FCurrentMessage < 0)
        return;
    auto& messages = Shell().Project().Messages;
    // A damaged project file can hold fewer texts than the catalogue.
    if (messages.size() <= std::size_t(FCurrentMessage))
        messages.resize(std::size_t(FCurrentMessage) + 1);
    messages[std::size_t(FCurrentMessage)] = FromMemo(txtCurMessage->toPlainText());
    emit Modified();
}

void TSetupMessagesPage::btnDefMessageClick() {
    txtCurMessage->setPlainText(txtDefMessage->toPlainText());
}

void TSetupMessagesPage::btnVarMessagesClick() {
    std::u16string variable;
    if (!Shell().PickVariable(variable))
        return;
    txtCurMessage->insertPlainText(QString::fromStdU16String(variable));
    txtCurMessage->setFocus();
}

void TSetupMessagesPage::LoadStep(const ProjectState& project) {
    if (FCurrentMessage >= 0)
        ShowCurrentText(project);
}

void TSetupMessagesPage::ShowCurrentText(const ProjectState& project) {
    FLoading = true;
    txtCurMessage->setPlainText(ToMemo(EntryAt(project.Messages, FCurrentMessage)));
    FLoading = false;
}

QWidget* TSetupMessagesPage::FirstInput() {
    return tvMessages;
}

void TSetupMessagesPage::ResetForNewProject() {
    tvMessages->setCurrentItem(tvMessages->topLevelItem(0));
    tvMessages->collapseAll();
    tvMessagesChange(tvMessages->currentItem());
}

} // namespace vx
