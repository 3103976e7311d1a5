// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/KitAccessible.h"

#include "ui/kit/Capsule.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TabButton.h"
#include "ui/kit/ValueSlider.h"

#include <QAccessibleWidget>

namespace kestrum::kit {

namespace {

// Screen readers know a tab as a page tab that is selected, not as a check box. Orca says nothing
// of a page tab's state, so the current one also says "Ausgewählt", as a chosen chip does.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(TabButton* tab)
        : QAccessibleWidget(tab, QAccessible::PageTab)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Description)
            return tab()->selected() ? QStringLiteral("Ausgewählt") : QString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->selected();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // A tab pressed by an assistive tool (a switch device, a screen reader's action) takes the
    // keyboard, as one pressed by keys has it: that is where the user is.
    void doAction(const QString& action) override
    {
        if (action != pressAction())
            return;
        KeyboardFocus::focusControl(tab(), Qt::OtherFocusReason);
        tab()->click();
    }

private:
    TabButton* tab() const { return static_cast<TabButton*>(widget()); }
};

// A capsule is a button whose value says whether it is the chosen one.
class CapsuleAccessible : public QAccessibleWidget {
public:
    explicit CapsuleAccessible(Capsule* capsule)
        : QAccessibleWidget(capsule, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Value)
            return capsule()->accessibleValue();
        // AT-SPI carries no text value for a button; a screen reader hears the description.
        if (t == QAccessible::Description && capsule()->isChoice())
            return capsule()->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (capsule()->isCheckable()) {
            s.checkable = true;
            s.checked = capsule()->isChecked();
        }
        if (capsule()->isChoice()) {
            s.selectable = true;
            s.selected = capsule()->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            capsule()->click();
    }

private:
    Capsule* capsule() const { return static_cast<Capsule*>(widget()); }
};

// A push button draws its text as it is, an ampersand included, so a screen reader hears the same
// text rather than one read as a mnemonic.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(PushButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<PushButton*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            static_cast<PushButton*>(widget())->click();
    }
};

// A symbol button, heard as a check box where it stands for a state of its own.
class SymbolButtonAccessible : public QAccessibleWidget {
public:
    explicit SymbolButtonAccessible(SymbolButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    {
    }
    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        return button()->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& action) override
    {
        if ((action == pressAction() || action == toggleAction()) && button()->isEnabled())
            button()->click();
    }

private:
    SymbolButton* button() const { return static_cast<SymbolButton*>(widget()); }
};

// A slider heard in the unit its positions stand for, to a step of that unit's precision.
class ValueSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ValueSliderAccessible(ValueSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return slider()->valueAt(slider()->value()); }
    void setCurrentValue(const QVariant& value) override { slider()->setValue(slider()->positionOf(value.toDouble())); }
    QVariant maximumValue() const override { return slider()->valueAt(slider()->maximum()); }
    QVariant minimumValue() const override { return slider()->valueAt(slider()->minimum()); }
    QVariant minimumStepSize() const override { return slider()->stepValue(); }

private:
    ValueSlider* slider() const { return static_cast<ValueSlider*>(widget()); }
};

QAccessibleInterface* kitAccessible(const QString& key, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (key == QLatin1String("kestrum::kit::TabButton"))
        return new TabAccessible(static_cast<TabButton*>(object));
    if (key == QLatin1String("kestrum::kit::Capsule"))
        return new CapsuleAccessible(static_cast<Capsule*>(object));
    if (key == QLatin1String("kestrum::kit::PushButton"))
        return new PushButtonAccessible(static_cast<PushButton*>(object));
    if (key == QLatin1String("kestrum::kit::SymbolButton"))
        return new SymbolButtonAccessible(static_cast<SymbolButton*>(object));
    if (key == QLatin1String("kestrum::kit::ValueSlider"))
        return new ValueSliderAccessible(static_cast<ValueSlider*>(object));
    if (key == QLatin1String("kestrum::kit::Divider"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kestrum::kit
