/*
 * Registers the proxy commands in a CCommandMap and keeps the Proxies menu in step with
 * TheProxyList(). Each slot's command reads the list when it runs or updates. Commands registered
 * once therefore stay right as proxies are added or deleted; only the menu items are rebuilt,
 * after the organizer's OK. BuildProxiesMenu leaves the first three actions alone.
 */
#include "proxy/ProxyMenu.h"

#include <QMenu>
#include <QPointer>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "language/Translate.h"
#include "platform/IniFile.h"
#include "proxy/ProxyList.h"
#include "proxy/ProxyOrganizer.h"

namespace {

// The number of ids from the first proxy command to the last, both included.
constexpr int kProxyCommands = Cmd::ID_LAST_PROXY - Cmd::ID_FIRST_PROXY + 1;
constexpr int kFixedItems = 3;  // organizer, Disable Proxy, separator

QString MenuLabel(const QString& name)
{
    QString label = name;
    // A single '&' would mark a mnemonic; doubled, it shows as written.
    return label.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

bool IsCurrentProxy(const CProxy& proxy, const CCurrentProxy& current)
{
    return proxy.address.compare(current.address, Qt::CaseInsensitive) == 0 &&
           ProfileIntFromText(proxy.port, 0) == current.port;
}

void BuildProxiesMenu(QMenu& menu, CCommandMap& commands)
{
    // A copy taken before any removal, so the indices stay valid inside the loop.
    const QList<QAction*> items = menu.actions();
    for (qsizetype i = kFixedItems; i < items.size(); ++i) {
        menu.removeAction(items[i]);
        // Command actions belong to the command map; the others to the menu.
        if (items[i]->parent() == &menu) {
            items[i]->deleteLater();
        }
    }
    const QList<CProxy>& proxies = TheProxyList();
    for (qsizetype i = 0; i < proxies.size(); ++i) {
        if (i < kProxyCommands) {
            QAction* action = commands.Action(Cmd::ID_FIRST_PROXY + static_cast<int>(i));
            action->setText(MenuLabel(proxies[i].name));
            menu.addAction(action);
        } else {
            // Proxies past the last command id get a plain action owned by the menu, which the
            // next refill deletes.
            QAction* action = menu.addAction(MenuLabel(proxies[i].name));
            action->setEnabled(false);
        }
    }
}

void InstallProxySwitcher(CCommandMap& commands, QMenu* menu, QWidget* parent)
{
    // QPointers, because the command can run after the menu or the parent is gone; a destroyed
    // menu is simply not refilled.
    QPointer<QMenu> target(menu);
    QPointer<QWidget> owner(parent);
    commands.Register(Cmd::ID_ORGANIZE_PROXIES, Translate(QStringLiteral("Organize Proxies...")),
                      [&commands, target, owner] {
                          CProxyOrganizer organizer(TheProxyList(), owner);
                          if (organizer.exec() == QDialog::Accepted && target) {
                              BuildProxiesMenu(*target, commands);
                          }
                      });
    commands.Register(
        Cmd::ID_DISABLE_PROXY, Translate(QStringLiteral("Disable Proxy")),
        [] { CInternetSettings().ToggleProxyEnable(); },
        [](CCommandState& state) { state.checked = CInternetSettings().Read().enable == 0; });
    for (int i = 0; i < kProxyCommands; ++i) {
        commands.Register(
            Cmd::ID_FIRST_PROXY + i, QString(),
            [i] {
                // The list may be shorter than the slots at run time; an empty slot does nothing.
                if (i < TheProxyList().size()) {
                    CInternetSettings().ApplyProxy(TheProxyList()[i]);
                }
            },
            [i](CCommandState& state) {
                state.enabled = i < TheProxyList().size();
                state.checked = state.enabled && IsCurrentProxy(TheProxyList()[i],
                                                                CInternetSettings().CurrentProxy());
            });
    }
    if (!menu) {
        return;
    }
    menu->addAction(commands.Action(Cmd::ID_ORGANIZE_PROXIES));
    menu->addAction(commands.Action(Cmd::ID_DISABLE_PROXY));
    menu->addSeparator();
    // Check marks are brought up to date from the current settings each time the menu opens. The
    // command map is captured by reference, so it has to outlive the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&commands] { commands.UpdateCommands(); });
    BuildProxiesMenu(*menu, commands);
}
