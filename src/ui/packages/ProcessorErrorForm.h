#pragma once
// The question asked for a package built for a processor the program does not
// support: include it anyway, with a processor the author picks?

#include "ui/packages/PackageErrorForm.h"

namespace vx {

class TProcessorErrorForm : public TPackageErrorForm {
    Q_OBJECT
public:
    explicit TProcessorErrorForm(QWidget* parent);
};

} // namespace vx
