// The main frame's address commands: the Enter path, Open, Paste & Go, home
// and the special folders. The decisions are the command runner's.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "address/CommandRunner.h"
#include "address/OpenDialog.h"
#include "frame/CommandIds.h"
#include "frame/CommandMap.h"
#include "frame/MainFrame.h"
#include "language/Translate.h"
#include "view/CorvaneView.h"
#include "view/UrlHistory.h"

void CMainFrame::RegisterAddressCommands()
{
    CCommandMap& c = *m_pCommands;
    c.Register(Cmd::ID_ENTER, Translate(QStringLiteral("&Go")), [this] {
        m_bEditingAddress = false;
        m_pRunner->RunEnter(QGuiApplication::queryKeyboardModifiers());
    });
    c.Register(Cmd::ID_FILE_OPEN, Translate(QStringLiteral("&Open...")),
               [this] { COpenDialog::RunOpenCommand(this, *m_pRunner, &CUrlHistory::Instance()); },
               {}, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    c.Register(
        Cmd::ID_PASTE_AND_GO, Translate(QStringLiteral("Paste && &Go")),
        [this] { m_pRunner->PasteAndGo(QGuiApplication::clipboard()->mimeData()); },
        [](CCommandState& state) {
            state.enabled = CCommandRunner::CanPasteAndGo(QGuiApplication::clipboard()->mimeData());
        },
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    c.Register(Cmd::ID_SEARCH_THE_WEB, Translate(QStringLiteral("Search the &Web")),
               [this] { m_pRunner->SearchTheWeb(); });
    c.Register(Cmd::ID_HOME, Translate(QStringLiteral("&Home Page")),
               [this] { m_pRunner->GoHome(); });
    c.Register(Cmd::ID_HOME_IN_NEW_SITE, Translate(QStringLiteral("Home Page in &New Site")),
               [this] { m_pRunner->GoHomeInNewSite(); }, {},
               {QKeySequence(Qt::ALT | Qt::Key_Home)});
    for (int id = Cmd::ID_FOLDER_FIRST; id <= Cmd::ID_FOLDER_LAST; ++id) {
        const QString keyword = CCommandRunner::SpecialFolderCommandKeyword(id);
        if (!keyword.isEmpty()) {
            c.Register(id, keyword, [this, id] { m_pRunner->RunSpecialFolderCommand(id); });
        }
    }
}
