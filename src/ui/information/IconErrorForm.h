#pragma once
// The "Incompatible Icon" dialog: shown when the author picks an icon file
// without a 32x32 or 16x16 image of 16 colours, the only images that fit the
// device executable's icon slots.

#include <QDialog>

namespace vx {

class TIconErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit TIconErrorForm(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
};

// The web pages the two link labels open.
inline constexpr char kIconEditorPage1[] = "https://visualstudio.microsoft.com/";
inline constexpr char kIconEditorPage2[] = "https://www.axialis.com/iconworkshop/";

} // namespace vx
