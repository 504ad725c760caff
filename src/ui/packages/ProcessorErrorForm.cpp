#include "ui/packages/ProcessorErrorForm.h"

namespace vx {

TProcessorErrorForm::TProcessorErrorForm(QWidget* parent)
    : TPackageErrorForm(parent, QStringLiteral("Processor not supported"), 237) {
    setObjectName(QStringLiteral("TProcessorErrorForm"));
    AddText(QStringLiteral("You have selected a Windows CE package for a processor that is not "
                           "supported by Veltrix. Please select one supported processor to "
                           "continue."),
            "lblError1");
    AddProcessorRow();
    AddText(QStringLiteral("Do you want to include this file in your Veltrix project?"),
            "lblQuestion");
    AddFileNameRow();
}

} // namespace vx
