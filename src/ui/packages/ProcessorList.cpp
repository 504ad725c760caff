#include "ui/packages/ProcessorList.h"

#include <QComboBox>

namespace vx {

QString ProcessorListText(TPackageProcessor code) {
    if (code == ppAll)
        return QStringLiteral("All Processors");
    return QString::fromStdU16String(ProcessorName(code));
}

void FillProcessorList(QComboBox* list) {
    list->clear();
    for (int code = 0; code < kListedProcessors; ++code)
        list->addItem(ProcessorListText(static_cast<TPackageProcessor>(code)));
}

TPackageProcessor ChosenProcessor(const QComboBox* list) {
    const int index = list->currentIndex();
    return index >= 0 && index < kListedProcessors ? static_cast<TPackageProcessor>(index)
                                                   : ppInvalid;
}

void ShowProcessor(QComboBox* list, TPackageProcessor code) {
    list->setCurrentIndex(code < kListedProcessors ? code : -1);
}

} // namespace vx
