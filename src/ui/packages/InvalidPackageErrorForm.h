#pragma once
// The question asked for a file that package identification cannot read:
// include it anyway, with a processor the author picks?

#include "ui/packages/PackageErrorForm.h"

namespace vx {

class TInvalidPackageErrorForm : public TPackageErrorForm {
    Q_OBJECT
public:
    explicit TInvalidPackageErrorForm(QWidget* parent);

    QLabel* lblWeb1 = nullptr;

private:
    void lblWeb1Click();
};

} // namespace vx
