#include "ui/texts/DeviceAccessible.h"

#include "ui/texts/DeviceElements.h"
#include "ui/texts/DialogEditorPage.h"
#include "ui/texts/RichTextLabel.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace vx {
namespace {

class DeviceElementAccessible : public QAccessibleWidget {
public:
    explicit DeviceElementAccessible(QWidget* element) : QAccessibleWidget(element) {}

    QAccessible::Role role() const override {
        return TagOf(widget()) >= 0 ? QAccessible::PushButton : QAccessible::StaticText;
    }

    // An editable element is pressed as a button is: the caption editor opens
    // on it. The editor is modal, so it opens after the call has returned.
    QStringList actionNames() const override {
        return TagOf(widget()) >= 0 ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action != pressAction() || TagOf(widget()) < 0)
            return;
        QPointer<QWidget> element = widget();
        for (QWidget* w = element->parentWidget(); w; w = w->parentWidget())
            if (auto* page = qobject_cast<TDialogEditorPage*>(w)) {
                QMetaObject::invokeMethod(
                    page,
                    [page, element] {
                        if (element)
                            page->EditElement(element);
                    },
                    Qt::QueuedConnection);
                return;
            }
    }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        if (const auto* label = qobject_cast<const TDeviceLabel*>(widget()))
            return label->text();
        if (const auto* rich = qobject_cast<const TRichTextLabel*>(widget()))
            return rich->PlainText();
        return {};
    }
};

QAccessibleInterface* DeviceElementFactory(const QString& className, QObject* object) {
    auto* element = qobject_cast<QWidget*>(object);
    if (element && (className == QLatin1String("vx::TDeviceLabel") ||
                    className == QLatin1String("vx::TDeviceShape") ||
                    className == QLatin1String("vx::TRichTextLabel")))
        return new DeviceElementAccessible(element);
    return nullptr;
}

} // namespace

void RegisterDeviceAccessibility() {
    static const bool registered = (QAccessible::installFactory(DeviceElementFactory), true);
    (void)registered;
}

} // namespace vx
