#pragma once
// The device's own controls, drawn with Qt: the pages' title band, the Pocket
// PC shell's bars, the Components tree with the setup package's check-box
// images, and the device's message box.

#include "device/emulator/DeviceImages.h"

#include <QDialog>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vx::device {

// The 24-pixel title band: one bold line, dark blue on the button face, a
// black line under it. A title too long for it shortens the name it holds.
class TitleBand : public QWidget {
public:
    explicit TitleBand(QWidget* parent);
    void SetTitle(const QString& title, const QString& name);
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_, name_;
};

// The Pocket PC shell's navigation bar (the window's caption) or its empty
// menu bar.
class ShellBar : public QWidget {
public:
    ShellBar(QWidget* parent, int height, bool navigation);
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool navigation_;
    QString caption_;
};

// A tree whose items carry a tick drawn with the check-box images; a click on
// the image or the space bar turns it.
class CheckTree : public QTreeWidget {
public:
    CheckTree(QWidget* parent, const CheckBoxImages* images);
    QTreeWidgetItem* AddItem(const QString& name, std::size_t index, bool ticked);
    static bool IsTicked(const QTreeWidgetItem* item);
    static std::size_t IndexOf(const QTreeWidgetItem* item);
    // Sets the tick and reports it through onTick.
    void SetTicked(QTreeWidgetItem* item, bool ticked);
    std::function<void(std::size_t index, bool ticked)> onTick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const CheckBoxImages* images_;
};

// A message box no wider than the device's screen; the text wraps.
class DeviceMessageBox : public QDialog {
public:
    enum class Icon { Information, Warning, Error, Question };
    DeviceMessageBox(QWidget* parent, const QString& caption, const QString& text, Icon icon,
                     bool yesNo, int screenWidth);
    // Accepted with Yes or OK.
    bool Yes() const { return yes_; }

private:
    QPushButton* AddButton(const QString& caption, const char* name, bool yes);
    bool yes_ = false;
};

} // namespace vx::device
