#include "ui/packages/ProcessorErrorForm.h"

namespace vx {

TProcessorErrorForm::TProcessorErrorForm(QWidget* parent)
    : TPackageErrorForm(parent, tr("Processor not supported"), 237) {
    setObjectName(QStringLiteral("TProcessorErrorForm"));
    AddText(tr("You have selected a Windows CE package for a processor that is not "
               "supported by Veltrix. Please select one supported processor to "
               "continue."),
            "lblError1");
    AddProcessorRow();
    AddText(tr("Do you want to include this file in your Veltrix project?"), "lblQuestion");
    AddFileNameRow();
}

} // namespace vx
