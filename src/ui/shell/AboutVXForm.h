#pragma once
// The About box: product picture, version, description and a link to the
// project's home page (a build setting).

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx {

class TAboutVXForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutVXForm(QWidget* parent);

    // The home page the link opens.
    static QString HomePage();

    QLabel* lblLink;
    QPushButton* btnOk;

private:
    void lblLinkClick();
};

} // namespace vx
