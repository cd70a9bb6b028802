// The main frame's one-second step with 100 sites: every site's refresh
// tick and every command's update handler.

#include "Bench.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

CMainFrame* g_frame = nullptr;

void MakeFrame()
{
    // Set-up builds the frame only once, even if called again.
    if (g_frame) {
        return;
    }
    g_frame = new CMainFrame;
    g_frame->SetViewFactory([](CViewHost* host, QWidget* parent) {
        // Views use a fake browser control, so no engine starts and the step measures only the
        // frame's own work.
        return new CCorvaneView(host, CViewServices(), new CFakeBrowserControl, parent);
    });
    g_frame->resize(1000, 700);
    g_frame->show();
    for (int i = 0; i < 100; ++i) {
        CCorvaneView* view = g_frame->CreateNewSite();
        // Sites at even indexes, 50 in total, have auto-refresh on.
        view->m_bAutoRefresh = i % 2 == 0;
        view->m_nRefreshPeriod = 3600;
        g_frame->ShowNewSite(view);
    }
}

CBenchRegistrar frameSecond({QStringLiteral("Frame one-second step, 100 sites"), 2, MakeFrame,
                             [] {
                                 // One step is every site's tick followed by every command's
                                 // update handler; the target is 2 ms over 100 runs.
                                 g_frame->RunSiteSeconds();
                                 g_frame->Commands().UpdateCommands();
                             },
                             100});

}  // namespace
