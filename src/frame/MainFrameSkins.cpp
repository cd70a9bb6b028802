// The main frame's skin commands: the caption buttons of a skinned frame,
// Select Skins, Disable Skin and the online skin list.

#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

#include "app/AppStyle.h"
#include "app/RunProgram.h"
#include "app/ServiceHosts.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/SkinFrame.h"
#include "frame/tabbar/SiteTab.h"
#include "frame/tabbar/TabBar.h"
#include "language/Translate.h"
#include "skins/SkinDialog.h"

void CMainFrame::RegisterSkinCommands()
{
    // The skin frame runs commands by id through the command map. A change of appearance reapplies
    // the skin's colours to this window.
    m_pSkinFrame = new CSkinFrame(this, [this](int id) { m_pCommands->Execute(id); });
    connect(m_pSkinFrame, &CSkinFrame::AppearanceChanged, this, &CMainFrame::ApplySkinAppearance);
    CCommandMap& c = *m_pCommands;
    c.Register(Cmd::ID_SKIN_MINIMIZE, Translate(QStringLiteral("Minimize")),
               [this] { showMinimized(); });
    // Toggles between maximised and normal size.
    c.Register(Cmd::ID_SKIN_MAXIMIZE, Translate(QStringLiteral("Maximize")), [this] {
        if (isMaximized()) {
            showNormal();
        } else {
            showMaximized();
        }
    });
    c.Register(Cmd::ID_SKIN_CLOSE, Translate(QStringLiteral("Close")), [this] { RequestClose(); });
    c.Register(Cmd::ID_SKIN_SYSTEM_MENU, Translate(QStringLiteral("System Menu")), [this] {
        // The system menu opens below the bottom-left corner of the skin frame's button 3.
        const CSkinButton* button = m_pSkinFrame->Button(3);
        m_pSkinFrame->ShowSystemMenu(button->mapToGlobal(QPoint(0, button->height())));
    });
    // The dialog loads the chosen skin by name. mailto: links go to the external program, and
    // other links open in a site.
    c.Register(Cmd::ID_SELECT_SKINS, Translate(QStringLiteral("&Select Skins...")), [this] {
        CSkinDialog dialog(
            m_pSkinFrame->Name(), [this](const QString& name) { m_pSkinFrame->LoadSkin(name); },
            [this](const QString& link) {
                if (link.startsWith(QLatin1String("mailto:"))) {
                    CurrentProgramLauncher().OpenUrl(QUrl(link));
                } else {
                    OpenUrl(link);
                }
            },
            this);
        dialog.exec();
    });
    c.Register(
        Cmd::ID_DISABLE_SKIN, Translate(QStringLiteral("&Disable Skin")),
        [this] {
            // An empty name loads no skin. The item is enabled only while a skin is loaded.
            if (!m_pSkinFrame->Name().isEmpty()) {
                m_pSkinFrame->LoadSkin(QString());
            }
        },
        [this](CCommandState& state) { state.enabled = !m_pSkinFrame->Name().isEmpty(); });
    c.Register(Cmd::ID_ONLINE_SKIN_LIST, Translate(QStringLiteral("&Online Skin List")),
               [this] { OpenUrl(MakerHome() + QStringLiteral("/corvx/skinlist.php")); });
}

void CMainFrame::ApplySkinAppearance()
{
    const CSkin* skin = m_pSkinFrame->Skin();
    // Without a skin, a default CSkinInfo is used: the tabs get its colours and an empty brush,
    // and skin mode is off.
    const CSkinInfo info = skin ? skin->Info() : CSkinInfo();
    if (m_pTabBar) {
        CSiteTab& tabs = m_pTabBar->SiteTab();
        tabs.SetSkinTextColours(info.tabSelText, info.tabText);
        tabs.SetSkinBrush(skin && !skin->BarBack().isNull() ? QBrush(skin->BarBack()) : QBrush());
        tabs.SetSkinActive(skin != nullptr);
    }
    // The status bar and its progress bar take the skin's colour, or the
    // style's again without one.
    for (QWidget* widget :
         {static_cast<QWidget*>(statusBar()), static_cast<QWidget*>(m_pProgress)}) {
        // Without a status-bar colour, an empty palette puts back the style's colours and
        // background fill is off.
        QPalette palette;
        if (info.statusBarBack.isValid()) {
            palette = widget->palette();
            palette.setColor(QPalette::Window, info.statusBarBack);
            palette.setColor(QPalette::Base, info.statusBarBack);
        }
        widget->setPalette(palette);
        widget->setAutoFillBackground(info.statusBarBack.isValid());
    }
    // Menu colours are set even without a skin, from the default info.
    if (CAppStyle* style = CAppStyle::Current()) {
        style->SetMenuColours(
            {info.menuBack, info.menuIconBack, info.menuSelBack, info.menuText, info.menuSelText});
    }
    update();
}

void CMainFrame::AddSkinsMenu(QMenu* view)
{
    QMenu* skins = view->addMenu(Translate(QStringLiteral("Skins")));
    skins->setObjectName(QStringLiteral("skinsMenu"));
    // Commands with no action are left out of the Skins menu.
    for (int id : {Cmd::ID_SELECT_SKINS, Cmd::ID_DISABLE_SKIN, Cmd::ID_ONLINE_SKIN_LIST}) {
        if (QAction* action = m_pCommands->Action(id)) {
            skins->addAction(action);
        }
    }
}
