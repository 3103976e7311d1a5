#include "app/TrayStatusItems.h"

#include "interface/kit/Symbols.h"

#include <QSystemTrayIcon>

namespace kestrum {

namespace {

class TrayItem final : public StatusItem {
public:
    TrayItem(const QString& symbol, const QString& description, std::function<void()> onClick)
    {
        m_icon.setIcon(kit::symbol(symbol, Qt::white, 22));
        m_icon.setToolTip(description);
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
            [click = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && click)
                    click();
            });
        m_icon.show();
    }

private:
    QSystemTrayIcon m_icon;
};

} // namespace

std::unique_ptr<StatusItem> TrayStatusItems::create(
    const QString& symbol, const QString& description, std::function<void()> onClick)
{
    return std::make_unique<TrayItem>(symbol, description, std::move(onClick));
}

} // namespace kestrum
