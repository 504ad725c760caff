#include "ui/texts/DialogEditorForm.h"

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "project/SystemFuncs.h"
#include "texts/RTF2HTML.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PageParts.h"
#include "ui/common/WaitCursor.h"
#include "ui/devicetext/DeviceTextDocument.h"
#include "ui/texts/DeviceLook.h"
#include "ui/texts/FloatingWindow.h"
#include "ui/texts/RichTextDocument.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <functional>
#include <optional>

namespace vx {
namespace {

constexpr int kDesignWidth = 392;
constexpr int kDesignHeight = 358;
constexpr int kMinWidth = 210;
constexpr int kMinHeight = 340;
constexpr int kMargin = 8;

// ---- glyphs of the toolbar and the small buttons, drawn here ----

QPixmap Painted(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap = SharpPixmap(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

QIcon LetterGlyph(const QString& letter, bool bold, bool italic, bool underline) {
    return QIcon(Painted([&](QPainter& p) {
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(13);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        p.setFont(font);
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    }));
}

// Four lines of text: Qt::AlignLeft, AlignHCenter or AlignRight.
QIcon AlignGlyph(Qt::Alignment alignment) {
    return QIcon(Painted([&](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        const int widths[] = {12, 8, 12, 6};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const int x = alignment == Qt::AlignLeft      ? 2
                          : alignment == Qt::AlignHCenter ? 8 - w / 2
                                                          : 14 - w;
            const qreal y = 3.5 + i * 3;
            p.drawLine(QPointF(x, y), QPointF(x + w, y));
        }
    }));
}

QIcon BulletGlyph() {
    return QIcon(Painted([](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3.5 + i * 4.5;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPointF(3, y), 1.6, 1.6);
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
        }
    }));
}

QIcon FontColourGlyph(const QColor& colour) {
    return QIcon(Painted([&](QPainter& p) {
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRect(0, -2, 16, 14), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRect(1, 12, 14, 3), colour);
    }));
}

// A sheet of paper with an arrow coming in (import), a sheet with a star
// (the default text) and a percent sign (the variables).
QIcon ImportGlyph() {
    return QIcon(Painted([](QPainter& p) {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 1.5, 8, 12));
        p.setPen(QPen(QColor(30, 110, 200), 2));
        p.drawLine(QPointF(1, 8), QPointF(9, 8));
        p.drawLine(QPointF(6, 5), QPointF(9, 8));
        p.drawLine(QPointF(6, 11), QPointF(9, 8));
    }));
}

QIcon DefaultGlyph() {
    return QIcon(Painted([](QPainter& p) {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 9, 12));
        p.setPen(QColor(150, 150, 150));
        for (int y = 4; y <= 10; y += 3)
            p.drawLine(4, y, 10, y);
        p.setPen(QPen(QColor(220, 140, 20), 2));
        p.drawArc(QRectF(8, 8, 6, 6), 0, 270 * 16);
    }));
}

QIcon VariablesGlyph() {
    return QIcon(Painted([](QPainter& p) {
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(150, 60, 20));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("%"));
    }));
}

// The toolbar pack's standard palette: five rows of eight colours.
const std::vector<QColor>& PaletteColours() {
    static const std::vector<QColor> colours = [] {
        const QRgb values[] = {0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399,
                               0x333333, 0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF,
                               0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC,
                               0x3366FF, 0x800080, 0x969696, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00,
                               0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99,
                               0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};
        std::vector<QColor> list;
        for (QRgb v : values)
            list.emplace_back(v);
        return list;
    }();
    return colours;
}

// Family names only: no foundry-qualified duplicates ("Nimbus Sans [urw]")
// and no aliases of the font configuration ("Sans Serif"), which would go
// into the device HTML as face names no device has. The device's own font
// comes first.
QStringList FontFamilies() {
    static const QStringList kAliases = {
        QStringLiteral("Sans Serif"), QStringLiteral("Sans"),    QStringLiteral("Serif"),
        QStringLiteral("Monospace"),  QStringLiteral("Mono"),    QStringLiteral("System-ui"),
        QStringLiteral("Cursive"),    QStringLiteral("Fantasy"), QStringLiteral("Emoji"),
        QStringLiteral("Math"),       QStringLiteral("Fangsong")};
    QStringList families{QString::fromLatin1(kDeviceFontFamily)};
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (const qsizetype bracket = family.indexOf(QStringLiteral(" [")); bracket > 0)
            family.truncate(bracket);
        if (!kAliases.contains(family, Qt::CaseInsensitive) &&
            !families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    return families;
}

QToolButton* NewFlatButton(QWidget* parent, const char* name, const QString& hint,
                           const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFixedSize(22, 22);
    return button;
}

QTextEdit* NewCaptionEdit(QFrame* panel, const char* name) {
    auto* edit = new QTextEdit(panel);
    edit->setObjectName(QLatin1String(name));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(edit);
    return edit;
}

// Plain captions keep CR LF line ends, as the device shows them.
QString FromStoredPlain(const std::u16string& text) {
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::u16string ToStoredPlain(const QString& text) {
    QString copy = text;
    return copy.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdU16String();
}

bool LooksLikeRtf(const QByteArray& bytes) {
    return bytes.trimmed().startsWith("{\\rtf");
}

// Text files: UTF-16 or UTF-8 after their byte-order marks, UTF-8 when the
// bytes are valid UTF-8, else Windows-1252. Nothing when the bytes hold NUL
// characters without a UTF-16 mark: that is no text file.
std::optional<QString> DecodeTextFile(const QByteArray& bytes) {
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        if (*encoding == QStringConverter::Utf16LE || *encoding == QStringConverter::Utf16BE) {
            QStringDecoder decode(*encoding);
            return QString(decode(bytes));
        }
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromStdU16String(AnsiToWide(bytes.toStdString()));
}

} // namespace

TDialogEditorForm::TDialogEditorForm(ProjectState& project, QWidget* parent)
    : QDialog(parent), project_(project) {
    setObjectName(QStringLiteral("DialogEditorForm"));
    setWindowTitle(tr("Control's Caption Editor"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kDesignWidth, kDesignHeight);
    MapDeviceFont();

    BuildToolbar();

    lblDefMessage = new QLabel(tr("Default Caption"), this);
    lblDefMessage->setObjectName(QStringLiteral("lblDefMessage"));
    pnlDefMessage = new QFrame(this);
    pnlDefMessage->setObjectName(QStringLiteral("pnlDefMessage"));
    pnlDefMessage->setFrameShape(QFrame::StyledPanel);
    txtDefMessage = NewCaptionEdit(pnlDefMessage, "txtDefMessage");
    txtDefMessage->setReadOnly(true);
    txtDefMessage->setAccessibleName(lblDefMessage->text());
    txtDefMessage->setFocusPolicy(Qt::NoFocus);
    QPalette face = txtDefMessage->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtDefMessage->setPalette(face);

    lblCurMessage = new QLabel(tr("Current Caption"), this);
    lblCurMessage->setObjectName(QStringLiteral("lblCurMessage"));
    pnlCurMessage = new QFrame(this);
    pnlCurMessage->setObjectName(QStringLiteral("pnlCurMessage"));
    pnlCurMessage->setFrameShape(QFrame::StyledPanel);
    txtCurMessage = NewCaptionEdit(pnlCurMessage, "txtCurMessage");
    lblCurMessage->setBuddy(txtCurMessage);
    txtCurMessage->setAccessibleName(lblCurMessage->text());

    btnImportCaption = NewFlatButton(this, "btnImportCaption", tr("Import Caption"), ImportGlyph());
    btnDefMessage =
        NewFlatButton(this, "btnDefMessage", tr("Copy Default Caption"), DefaultGlyph());
    btnVarMessages = NewFlatButton(this, "btnVarMessages", tr("Variables"), VariablesGlyph());

    btnOk = new QPushButton(tr("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    FVariables = CreateVariablesPalette(this);

    connect(txtCurMessage, &QTextEdit::cursorPositionChanged, this,
            &TDialogEditorForm::txtCurMessageSelectionChange);
    connect(txtCurMessage, &QTextEdit::currentCharFormatChanged, this,
            &TDialogEditorForm::txtCurMessageSelectionChange);
    connect(btnImportCaption, &QToolButton::clicked, this,
            &TDialogEditorForm::btnImportCaptionClick);
    connect(btnDefMessage, &QToolButton::clicked, this, &TDialogEditorForm::btnDefMessageClick);
    connect(btnVarMessages, &QToolButton::clicked, this, &TDialogEditorForm::btnVarMessagesClick);
    connect(btnOk, &QPushButton::clicked, this, &TDialogEditorForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* previous = cmbFonts;
    for (QWidget* next :
         {static_cast<QWidget*>(cmbFontSize), static_cast<QWidget*>(btnFontColor),
          tbDialogEditor->widgetForAction(btnBold), tbDialogEditor->widgetForAction(btnItalic),
          tbDialogEditor->widgetForAction(btnUnderline), tbDialogEditor->widgetForAction(btnLeft),
          tbDialogEditor->widgetForAction(btnCenter), tbDialogEditor->widgetForAction(btnRight),
          tbDialogEditor->widgetForAction(btnBullet), static_cast<QWidget*>(txtCurMessage)}) {
        if (next) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    setTabOrder(txtCurMessage, btnImportCaption);
    setTabOrder(btnImportCaption, btnDefMessage);
    setTabOrder(btnDefMessage, btnVarMessages);
    setTabOrder(btnVarMessages, btnOk);
    setTabOrder(btnOk, btnCancel);
    LayoutControls();
}

void TDialogEditorForm::BuildToolbar() {
    dkTop = new QWidget(this);
    dkTop->setObjectName(QStringLiteral("dkTop"));
    auto* dock = new QHBoxLayout(dkTop);
    dock->setContentsMargins(0, 0, 0, 0);
    tbDialogEditor = new QToolBar(tr("Dialog Editor Toolbar"), dkTop);
    tbDialogEditor->setObjectName(QStringLiteral("tbDialogEditor"));
    tbDialogEditor->setMovable(false);
    tbDialogEditor->setFloatable(false);
    tbDialogEditor->setIconSize(QSize(16, 16));
    tbDialogEditor->layout()->setSpacing(0);
    tbDialogEditor->layout()->setContentsMargins(2, 1, 2, 1);
    dock->addWidget(tbDialogEditor, 1);

    cmbFonts = new QComboBox(tbDialogEditor);
    cmbFonts->setObjectName(QStringLiteral("cmbFonts"));
    cmbFonts->setToolTip(tr("Font"));
    cmbFonts->setAccessibleName(cmbFonts->toolTip());
    cmbFonts->addItems(FontFamilies());
    cmbFonts->setMinimumWidth(120);
    cmbFonts->setMaximumWidth(120);
    tbDialogEditor->addWidget(cmbFonts);

    cmbFontSize = new QComboBox(tbDialogEditor);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setToolTip(tr("Font Size"));
    cmbFontSize->setAccessibleName(cmbFontSize->toolTip());
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize->lineEdit()->setAccessibleName(cmbFontSize->toolTip());
    for (int size = 1; size <= kDeviceSizeSteps; ++size)
        cmbFontSize->addItem(QString::number(size));
    cmbFontSize->setFixedWidth(42);
    tbDialogEditor->addWidget(cmbFontSize);

    btnFontColor = new QToolButton(tbDialogEditor);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    btnFontColor->setToolTip(tr("Font Color"));
    btnFontColor->setAccessibleName(btnFontColor->toolTip());
    btnFontColor->setPopupMode(QToolButton::MenuButtonPopup);
    btnFontColor->setAutoRaise(true);
    btnFontColor->setIcon(FontColourGlyph(FFontColour));
    BuildColourMenu();
    tbDialogEditor->addWidget(btnFontColor);
    tbDialogEditor->addSeparator();

    btnBold =
        tbDialogEditor->addAction(LetterGlyph(QStringLiteral("B"), true, false, false), tr("Bold"));
    btnItalic = tbDialogEditor->addAction(LetterGlyph(QStringLiteral("I"), false, true, false),
                                          tr("Italic"));
    btnUnderline = tbDialogEditor->addAction(LetterGlyph(QStringLiteral("U"), false, false, true),
                                             tr("Underline"));
    tbDialogEditor->addSeparator();
    btnLeft = tbDialogEditor->addAction(AlignGlyph(Qt::AlignLeft), tr("Left"));
    btnCenter = tbDialogEditor->addAction(AlignGlyph(Qt::AlignHCenter), tr("Center"));
    btnRight = tbDialogEditor->addAction(AlignGlyph(Qt::AlignRight), tr("Right"));
    tbDialogEditor->addSeparator();
    btnBullet = tbDialogEditor->addAction(BulletGlyph(), tr("Bullets"));

    btnBold->setObjectName(QStringLiteral("btnBold"));
    btnItalic->setObjectName(QStringLiteral("btnItalic"));
    btnUnderline->setObjectName(QStringLiteral("btnUnderline"));
    btnLeft->setObjectName(QStringLiteral("btnLeft"));
    btnCenter->setObjectName(QStringLiteral("btnCenter"));
    btnRight->setObjectName(QStringLiteral("btnRight"));
    btnBullet->setObjectName(QStringLiteral("btnBullet"));
    for (QAction* toggle :
         {btnBold, btnItalic, btnUnderline, btnLeft, btnCenter, btnRight, btnBullet})
        toggle->setCheckable(true);
    btnBold->setShortcut(QKeySequence::Bold);
    btnItalic->setShortcut(QKeySequence::Italic);
    btnUnderline->setShortcut(QKeySequence::Underline);
    btnLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    btnCenter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    btnRight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    btnBullet->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    // Every button of the toolbar can be reached with Tab and pressed with Space.
    for (QAction* action :
         {btnBold, btnItalic, btnUnderline, btnLeft, btnCenter, btnRight, btnBullet}) {
        action->setToolTip(action->text() + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        if (QWidget* button = tbDialogEditor->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
    }
    btnFontColor->setFocusPolicy(Qt::TabFocus);
    // The boxes have keys of their own, as in word processors.
    const std::pair<QComboBox*, QKeySequence> boxKeys[] = {
        {cmbFonts, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {cmbFontSize, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}};
    for (const auto& [box, key] : boxKeys) {
        box->setToolTip(box->toolTip() + QStringLiteral(" (") +
                        key.toString(QKeySequence::NativeText) + QStringLiteral(")"));
        connect(new QShortcut(key, this), &QShortcut::activated, box, [box] {
            box->setFocus(Qt::ShortcutFocusReason);
            if (box->lineEdit())
                box->lineEdit()->selectAll();
        });
    }
    // Return in a box sets its value and stays in the editor (OK is not pressed).
    for (QObject* box : {static_cast<QObject*>(cmbFonts), static_cast<QObject*>(cmbFontSize),
                         static_cast<QObject*>(cmbFontSize->lineEdit())})
        box->installEventFilter(this);
    grpAlignment = new QActionGroup(this);
    grpAlignment->setExclusive(true);
    for (QAction* align : {btnLeft, btnCenter, btnRight})
        grpAlignment->addAction(align);
    btnLeft->setChecked(true);
    // Every part of the toolbar is reached by Tab too, not by the mouse alone.
    for (QWidget* part : tbDialogEditor->findChildren<QWidget*>())
        if (part->focusPolicy() == Qt::NoFocus &&
            (qobject_cast<QToolButton*>(part) || qobject_cast<QComboBox*>(part)))
            part->setFocusPolicy(Qt::TabFocus);

    connect(cmbFonts, &QComboBox::textActivated, this, &TDialogEditorForm::cmbFontsChange);
    connect(cmbFontSize, qOverload<int>(&QComboBox::activated), this,
            &TDialogEditorForm::cmbFontSizeChange);
    connect(btnFontColor, &QToolButton::clicked, this, &TDialogEditorForm::btnOtherColorsClick);
    // The toolbar's buttons show what they will do, so they act on the press
    // (triggered), not on the check state they already changed.
    connect(btnBold, &QAction::triggered, this, &TDialogEditorForm::btnBoldClick);
    connect(btnItalic, &QAction::triggered, this, &TDialogEditorForm::btnItalicClick);
    connect(btnUnderline, &QAction::triggered, this, &TDialogEditorForm::btnUnderlineClick);
    connect(btnLeft, &QAction::triggered, this, [this] { AlignClick(Qt::AlignLeft, btnLeft); });
    connect(btnCenter, &QAction::triggered, this,
            [this] { AlignClick(Qt::AlignHCenter, btnCenter); });
    connect(btnRight, &QAction::triggered, this, [this] { AlignClick(Qt::AlignRight, btnRight); });
    connect(btnBullet, &QAction::triggered, this, &TDialogEditorForm::btnBulletClick);
}

void TDialogEditorForm::BuildColourMenu() {
    auto* menu = new QMenu(btnFontColor);
    pltColors = new QWidget(menu);
    pltColors->setObjectName(QStringLiteral("pltColors"));
    auto* grid = new QGridLayout(pltColors);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    const auto& colours = PaletteColours();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto* swatch = new QToolButton(pltColors);
        swatch->setObjectName(QStringLiteral("pltColors_%1").arg(i));
        swatch->setAutoRaise(true);
        swatch->setFixedSize(18, 18);
        swatch->setToolTip(colours[i].name(QColor::HexRgb).toUpper());
        QPixmap chip(12, 12);
        chip.fill(colours[i]);
        QPainter(&chip).drawRect(0, 0, 11, 11);
        swatch->setIcon(QIcon(chip));
        const QColor colour = colours[i];
        connect(swatch, &QToolButton::clicked, this, [this, menu, colour] {
            menu->close();
            pltColorsChange(colour);
        });
        grid->addWidget(swatch, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    auto* paletteAction = new QWidgetAction(menu);
    paletteAction->setDefaultWidget(pltColors);
    menu->addAction(paletteAction);
    menu->addSeparator();
    btnOtherColors = menu->addAction(tr("Other &Colors..."));
    btnOtherColors->setObjectName(QStringLiteral("btnOtherColors"));
    connect(btnOtherColors, &QAction::triggered, this, &TDialogEditorForm::btnOtherColorsClick);
    btnFontColor->setMenu(menu);
}

bool TDialogEditorForm::IsRich() const {
    return FPosition >= 0 && FPosition < kMessageCount && kRichTextTable[FPosition] != 0;
}

void TDialogEditorForm::LoadCaption(int position) {
    FPosition = position;
    const bool rich = IsRich();
    for (QTextEdit* edit : {txtDefMessage, txtCurMessage}) {
        edit->setAcceptRichText(rich);
        if (rich) {
            edit->document()->setDefaultFont(DeviceFont(DeviceHtmlSizePixels(2)));
        } else {
            edit->document()->setDefaultFont(font());
        }
    }
    const std::u16string empty;
    const auto& defaults = project_.DefaultTexts;
    LoadText(txtDefMessage, position >= 0 && static_cast<std::size_t>(position) < defaults.size()
                                ? defaults[position]
                                : empty);
    const auto& messages = project_.Messages;
    LoadText(txtCurMessage, position >= 0 && static_cast<std::size_t>(position) < messages.size()
                                ? messages[position]
                                : empty);
    txtCurMessage->moveCursor(QTextCursor::Start);
    if (rich)
        UpdateToolbar();
    dkTop->setVisible(rich);
    btnImportCaption->setVisible(position >= 0 && position < kMessageCount &&
                                 kImportTable[position] != 0);
    LayoutControls();
}

// Plain captions stay Unicode: the edit is a Unicode edit, and the device
// shows any character the project holds.
void TDialogEditorForm::LoadText(QTextEdit* edit, const std::u16string& text) {
    edit->clear();
    if (IsRich()) {
        ReadRichText(text, *edit->document());
        // Typing into an empty text uses the device's default look.
        if (text.empty()) {
            QTextCharFormat format;
            format.setFontFamilies(QStringList{QString::fromLatin1(kDeviceFontFamily)});
            SetDeviceSize(format, 2);
            QTextCursor(edit->document()).setBlockCharFormat(format);
            edit->setCurrentCharFormat(format);
        }
    } else {
        // Nothing of a rich text shown before carries over.
        edit->setCurrentCharFormat(QTextCharFormat());
        edit->setPlainText(FromStoredPlain(text));
    }
    edit->moveCursor(QTextCursor::Start);
    edit->document()->clearUndoRedoStacks();
}

void TDialogEditorForm::LayoutControls() {
    const bool rich = IsRich();
    const int w = width();
    const int h = height();
    const int inner = w - 2 * kMargin;
    dkTop->setGeometry(0, 0, w, 32);
    // The toolbar hides what did not fit its last width until it lays out again.
    dkTop->layout()->activate();
    tbDialogEditor->layout()->activate();
    lblDefMessage->setGeometry(kMargin, rich ? 36 : 20, inner, 17);
    pnlDefMessage->setGeometry(kMargin, rich ? 56 : 40, inner, rich ? 81 : 97);
    const int curTop = 145;
    int x = w - kMargin;
    for (QToolButton* button : {btnVarMessages, btnDefMessage, btnImportCaption}) {
        if (button->isHidden())
            continue;
        x -= button->width();
        button->move(x, curTop - 4);
    }
    lblCurMessage->setGeometry(kMargin, curTop, x - kMargin, 17);
    const int buttonsTop = h - kMargin - 25;
    pnlCurMessage->setGeometry(kMargin, curTop + 20, inner, buttonsTop - 8 - (curTop + 20));
    const int buttonWidth = std::max(75, btnCancel->sizeHint().width());
    btnCancel->setGeometry(w - kMargin - buttonWidth, buttonsTop, buttonWidth, 25);
    btnOk->setGeometry(w - kMargin - 2 * buttonWidth - 6, buttonsTop, buttonWidth, 25);
}

void TDialogEditorForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls();
}

void TDialogEditorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LayoutControls();
    txtCurMessage->setFocus();
}

void TDialogEditorForm::UpdateToolbar() {
    FUpdatingToolbar = true;
    const QTextCharFormat format = txtCurMessage->currentCharFormat();
    const QStringList families = format.fontFamilies().toStringList();
    const QString family =
        families.isEmpty() ? QString::fromLatin1(kDeviceFontFamily) : families.front();
    if (cmbFonts->findText(family) < 0)
        cmbFonts->insertItem(0, family);
    cmbFonts->setCurrentIndex(cmbFonts->findText(family));
    ShowFontColour(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                    : QColor(Qt::black));
    btnBold->setChecked(format.fontWeight() > QFont::Medium);
    btnItalic->setChecked(format.fontItalic());
    btnUnderline->setChecked(format.fontUnderline());
    const QTextBlock block = txtCurMessage->textCursor().block();
    btnBullet->setChecked(block.textList() != nullptr);
    ShowSize(DeviceSizeOf(format));
    // The device shows bullet items left-aligned only.
    const bool item = block.textList() != nullptr;
    for (QAction* align : {btnLeft, btnCenter, btnRight})
        align->setEnabled(!item);
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    (item || !(alignment & (Qt::AlignHCenter | Qt::AlignRight)) ? btnLeft
     : alignment & Qt::AlignHCenter                             ? btnCenter
                                                                : btnRight)
        ->setChecked(true);
    FUpdatingToolbar = false;
}

void TDialogEditorForm::txtCurMessageSelectionChange() {
    if (IsRich() && !FUpdatingToolbar)
        UpdateToolbar();
}

void TDialogEditorForm::MergeFormat(const QTextCharFormat& format) {
    txtCurMessage->mergeCurrentCharFormat(format);
}

void TDialogEditorForm::cmbFontsChange() {
    if (FUpdatingToolbar)
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{cmbFonts->currentText()});
    MergeFormat(format);
}

// The size box shows the size and highlights its item in the list.
void TDialogEditorForm::ShowSize(int size) {
    const bool updating = FUpdatingToolbar;
    FUpdatingToolbar = true;
    cmbFontSize->setCurrentIndex(cmbFontSize->findText(QString::number(size)));
    cmbFontSize->setEditText(QString::number(size));
    FUpdatingToolbar = updating;
}

// "1" to "6" are sizes 1 to 6 (7 to 12 points); anything else shows as "7"
// when above 0, as "2" otherwise.
void TDialogEditorForm::cmbFontSizeChange() {
    if (FUpdatingToolbar)
        return;
    bool number = false;
    int value = cmbFontSize->currentText().trimmed().toInt(&number);
    if (!number)
        value = 2;
    const int size = value >= 1 && value <= 6 ? value : value > 0 ? 7 : 2;
    ShowSize(size);
    QTextCharFormat format;
    SetDeviceSize(format, size);
    MergeFormat(format);
}

bool TDialogEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == cmbFonts)
        cmbFontsChange();
    else
        cmbFontSizeChange();
    txtCurMessage->setFocus();
    return true;
}

void TDialogEditorForm::ShowFontColour(const QColor& colour) {
    FFontColour = colour;
    btnFontColor->setIcon(FontColourGlyph(colour));
}

void TDialogEditorForm::pltColorsChange(const QColor& colour) {
    if (FUpdatingToolbar)
        return;
    ShowFontColour(colour);
    QTextCharFormat format;
    format.setForeground(colour);
    MergeFormat(format);
}

void TDialogEditorForm::btnOtherColorsClick() {
    if (FUpdatingToolbar)
        return;
    QColorDialog dlgColors(FFontColour, this);
    dlgColors.setObjectName(QStringLiteral("dlgColors"));
    if (dlgColors.exec() == QDialog::Accepted)
        pltColorsChange(dlgColors.selectedColor());
}

// The button was checked before the press when it is unchecked now.
void TDialogEditorForm::btnBoldClick() {
    if (FUpdatingToolbar)
        return;
    QTextCharFormat format;
    format.setFontWeight(btnBold->isChecked() ? QFont::Bold : QFont::Normal);
    MergeFormat(format);
}

void TDialogEditorForm::btnItalicClick() {
    if (FUpdatingToolbar)
        return;
    QTextCharFormat format;
    format.setFontItalic(btnItalic->isChecked());
    MergeFormat(format);
}

void TDialogEditorForm::btnUnderlineClick() {
    if (FUpdatingToolbar)
        return;
    QTextCharFormat format;
    format.setFontUnderline(btnUnderline->isChecked());
    MergeFormat(format);
}

void TDialogEditorForm::AlignClick(Qt::Alignment alignment, QAction* button) {
    if (FUpdatingToolbar)
        return;
    if (txtCurMessage->textCursor().block().textList()) {
        UpdateToolbar();
        return;
    }
    txtCurMessage->setAlignment(alignment);
    button->setChecked(true);
}

void TDialogEditorForm::btnBulletClick() {
    if (FUpdatingToolbar)
        return;
    QTextCursor cursor = txtCurMessage->textCursor();
    if (btnBullet->isChecked()) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(1);
        // Items are left-aligned, and the bullet is drawn at the text's size.
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        cursor.mergeBlockFormat(left);
        cursor.createList(list);
        QTextDocument* doc = txtCurMessage->document();
        const QTextBlock end = doc->findBlock(cursor.selectionEnd()).next();
        for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid() && b != end;
             b = b.next()) {
            if (!b.begin().atEnd())
                QTextCursor(b).setBlockCharFormat(b.begin().fragment().charFormat());
        }
        UpdateToolbar();
        return;
    }
    QTextDocument* doc = txtCurMessage->document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (;; block = block.next()) {
        if (QTextList* list = block.textList()) {
            list->remove(block);
            QTextCursor at(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            at.setBlockFormat(format);
        }
        if (block == last || !block.isValid())
            break;
    }
    UpdateToolbar();
}

// At a rich position the default comes with its formatting.
void TDialogEditorForm::btnDefMessageClick() {
    if (IsRich()) {
        ReadRichText(WriteRichText(*txtDefMessage->document()), *txtCurMessage->document());
        txtCurMessage->moveCursor(QTextCursor::Start);
        UpdateToolbar();
    } else {
        txtCurMessage->setPlainText(txtDefMessage->toPlainText());
    }
}

void TDialogEditorForm::btnVarMessagesClick() {
    QString variable;
    if (PickVariableFrom(*FVariables, btnVarMessages, variable))
        txtCurMessage->textCursor().insertText(variable);
}

void TDialogEditorForm::btnImportCaptionClick() {
    const QString filter = IsRich() ? tr("All Supported Files (*.rtf *.txt);;RichText Files "
                                         "(*.rtf);;Text Files (*.txt)")
                                    : tr("Text Files (*.txt)");
    const std::string path = FileDialogs::OpenFile(this, tr("Import Caption"), filter);
    if (!path.empty() && ImportFile(path) && IsRich())
        UpdateToolbar();
}

bool TDialogEditorForm::ImportFile(const std::string& path) {
    MessageBoxes boxes(this);
    // Only a regular file is read (a pipe would keep the window waiting, a
    // device would never end), and only up to the limit.
    std::string read;
    switch (ReadWholeFile(path, kMaxImportBytes, read)) {
    case format::InputError::None:
        break;
    case format::InputError::NotAFile:
        boxes.Show(tr("Veltrix cannot import this caption: it is not a regular file but a folder, "
                      "a pipe or a device.")
                       .toStdU16String(),
                   MsgIcon::Warning);
        return false;
    case format::InputError::TooLarge:
        boxes.Show(tr("This file is too large to be a caption. Veltrix imports captions of up to "
                      "64 MB.")
                       .toStdU16String(),
                   MsgIcon::Warning);
        return false;
    default:
        boxes.Show(
            tr("Veltrix could not open this file. It must be in use for another application.")
                .toStdU16String(),
            MsgIcon::Warning);
        return false;
    }
    const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
    read = {};
    if (IsRich() && LooksLikeRtf(bytes)) {
        txtCurMessage->clear();
        ReadRichText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     *txtCurMessage->document());
        return true;
    }
    const std::optional<QString> text = DecodeTextFile(bytes);
    if (!text) {
        boxes.Show(tr("This file is not a text file. Veltrix cannot import it as a caption.")
                       .toStdU16String(),
                   MsgIcon::Error);
        return false;
    }
    txtCurMessage->clear();
    if (IsRich()) {
        QString lines = *text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        ReadRichText(PlainTextToRichText(lines.toStdU16String()), *txtCurMessage->document());
    } else {
        txtCurMessage->setPlainText(
            QString(*text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    return true;
}

void TDialogEditorForm::btnOkClick() {
    const WaitCursor wait;
    StoreCaption();
    accept();
}

void TDialogEditorForm::StoreCaption() {
    if (FPosition < 0)
        return;
    auto& messages = project_.Messages;
    if (messages.size() <= static_cast<std::size_t>(FPosition))
        messages.resize(static_cast<std::size_t>(FPosition) + 1);
    if (!IsRich()) {
        messages[FPosition] = ToStoredPlain(txtCurMessage->toPlainText());
        if (FTargetLabel)
            FTargetLabel->setProperty("text", QString::fromStdU16String(messages[FPosition]));
        return;
    }
    // A text emptied by the author stays empty: the device then shows nothing.
    // One that only looks empty (a blank line) and was not touched stays too.
    const QTextDocument& doc = *txtCurMessage->document();
    if (!doc.isEmpty())
        messages[FPosition] = AnsiToWide(WriteRichText(doc));
    else if (doc.isModified())
        messages[FPosition].clear();
    const std::string rtf = WideToAnsi(messages[FPosition]);
    if (FPreviewEdit)
        ReadRichText(rtf, *FPreviewEdit->document());
    if (FTargetLabel)
        FTargetLabel->update();
}

} // namespace vx
