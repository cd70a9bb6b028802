#pragma once

// The Proxies menu and its commands: "Organize Proxies...", "Disable Proxy",
// a separator, then one item per proxy of the list. Only the first 64
// proxies get commands (9120 to 9183, the ids after them belong to other
// features); the items after them are shown disabled.

#include <QWidget>

#include "platform/InternetSettings.h"

class CCommandMap;
class QMenu;

// Whether a proxy's item shows the check mark: its address is the current
// one (case-insensitive) and its port's number the current port.
bool IsCurrentProxy(const CProxy& proxy, const CCurrentProxy& current);

// Registers the commands (organizer, Disable Proxy, one per proxy slot) and
// fills `menu`; the organizer's OK fills it again. `parent` owns the dialog.
void InstallProxySwitcher(CCommandMap& commands, QMenu* menu, QWidget* parent);

// Refills `menu` from position 3 on with the items of TheProxyList().
void BuildProxiesMenu(QMenu& menu, CCommandMap& commands);
