#include "ui/texts/DeviceAccessible.h"

#include "ui/texts/DeviceElements.h"
#include "ui/texts/RichTextLabel.h"

#include <QAccessibleWidget>

namespace vx {
namespace {

class DeviceElementAccessible : public QAccessibleWidget {
public:
    explicit DeviceElementAccessible(QWidget* element) : QAccessibleWidget(element) {}

    QAccessible::Role role() const override {
        return TagOf(widget()) >= 0 ? QAccessible::PushButton : QAccessible::StaticText;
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
