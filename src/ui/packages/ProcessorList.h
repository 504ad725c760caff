#pragma once
// The processor drop-down shared by the package dialogs and the filter of the
// packages list: the item index is the processor code (0 "All Processors" to
// 5 "X86").

#include "project/VeltrixData.h"

#include <QString>

class QComboBox;

namespace vx {

// Number of entries: the codes 0 (All) to 5 (X86); Invalid is never offered.
inline constexpr int kListedProcessors = 6;

// "All Processors" for 0, the processor's own name for 1-5.
QString ProcessorListText(TPackageProcessor code);

// Fills a drop-down list with the six entries, replacing what it held.
void FillProcessorList(QComboBox* list);

// The list's index as a processor code; nothing chosen reads as Invalid (no
// processor was chosen).
TPackageProcessor ChosenProcessor(const QComboBox* list);

// Shows code in the list; a code it does not offer (Invalid) selects nothing.
void ShowProcessor(QComboBox* list, TPackageProcessor code);

} // namespace vx
