#pragma once
// The parts the information pages and the folder dialog are made of: a bold
// title with the page's picture beside it and a word-wrapped line under it,
// section headings (bold text followed by a rule), small flat buttons beside
// an edit, and read-only edits that look like it.

#include "project/Sinks.h"

#include <QPixmap>
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace vx {

// Adds the page's heading to layout: its title (bold, one and a half times
// the page's font) and the word-wrapped message under it, with the page's
// picture, when it has one, on the right. The labels get the object names
// given; returns the message label.
QLabel* AddPageHeading(QBoxLayout* layout, QWidget* page, const char* titleName,
                       const QString& title, const char* messageName, const QString& message,
                       const QPixmap& picture = {});

// A bold label, pointSizeDelta points larger than the parent's font.
QLabel* BoldLabel(QWidget* parent, const char* objectName, const QString& text = {},
                  int pointSizeDelta = 0);

// A bold heading followed by a horizontal rule; the label gets the object name.
void AddSectionHeading(QBoxLayout* layout, QWidget* page, const char* name, const QString& text);

// A small flat button with a 16 x 16 picture; the hint is its tooltip and its
// accessible name. Tab reaches it, Space presses it.
QToolButton* NewSmallButton(QWidget* parent, const char* name, const QString& hint,
                            const QString& picture);

// A read-only edit in the button-face colour (the path fields filled by a
// dialog).
void ShowAsReadOnly(QLineEdit* edit);

// Makes dialog a fixed-size dialog of that size: title and close button only
// (no minimise or maximise), as the desktop shows a fixed dialog.
void FixDialogSize(QDialog* dialog, const QSize& size);

// One of the program's own pictures by its name under src/ui/common/pictures
// ("drive-hard", "shell/glyph-save"). The SVG there is the source; the build
// makes the PNGs the program carries, at the SVG's size and at twice it, and
// a screen that scales by more than 1 gets the larger one, so the picture
// stays sharp.
QPixmap UiPicture(const QString& name);

// The picture of a message (warning, error, information) of logical size,
// drawn for the screens' density: the desktop theme's where it has one, so
// the dialogs look like the desktop's own, else the program's.
QPixmap MessagePicture(MsgIcon kind, int size);

// An empty (transparent) picture of logical size to paint on, with as many
// pixels as the screens need to show it sharp.
QPixmap SharpPixmap(int width, int height);

} // namespace vx
