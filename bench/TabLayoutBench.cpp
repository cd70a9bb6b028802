// Benchmark of the site tab bar's layout: 200 labelled tabs re-laid in one
// go, as a style change or a label change does.

#include <memory>
#include <vector>

#include "Bench.h"
#include "frame/logic/SiteTabModel.h"
#include "frame/tabbar/SiteTab.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

struct CTabLayoutScene
{
    // Fills the model with 200 views before the tab bar is made from it, then sets a width of 1024
    // and turns multiline on.
    CTabLayoutScene()
    {
        for (int i = 0; i < 200; ++i) {
            // The unique_ptr in views owns each view, so the views live as long as the scene.
            auto* view = new CCorvaneView(nullptr, CViewServices(), new CFakeBrowserControl);
            // Each label differs, for example "Site number 7 of the bench".
            view->m_strTabLabel = QStringLiteral("Site number %1 of the bench").arg(i);
            views.emplace_back(view);
            model.AddSiteTab(view, true, false);
        }
        tabs = std::make_unique<CSiteTab>(model);
        tabs->resize(1024, 100);
        tabs->SetMultiline(true);
    }
    CSiteTabModel model;
    std::vector<std::unique_ptr<CCorvaneView>> views;
    std::unique_ptr<CSiteTab> tabs;
};

CTabLayoutScene& Scene()
{
    // Made on first use and never deleted, so both tab cases share the same 200 views and tab bar.
    static CTabLayoutScene* scene = new CTabLayoutScene;  // lives until exit
    return *scene;
}

bool g_bButtonStyle = false;

CBenchRegistrar tabLayout({QStringLiteral("tab_layout: re-lay 200 tabs"), 5, [] { Scene(); },
                           [] {
                               // The style flips on every run, so each call is a real change that
                               // re-lays all tabs.
                               g_bButtonStyle = !g_bButtonStyle;
                               Scene().tabs->SetButtonStyle(g_bButtonStyle);
                           },
                           200});

// A title change: one label measured again, then all 200 tabs re-laid.
int g_nLabel = 0;
CBenchRegistrar tabLabel({QStringLiteral("tab_layout: label change among 200 tabs"), 5,
                          [] { Scene(); },
                          [] {
                              CTabLayoutScene& scene = Scene();
                              // g_nLabel % 200 takes the views in turn: run 0 changes view 0, run
                              // 199 changes view 199, run 200 changes view 0 again.
                              CCorvaneView* view = scene.views[g_nLabel % 200].get();
                              view->m_strTabLabel =
                                  QStringLiteral("Changed title %1").arg(g_nLabel++);
                              // Only the changed view is passed, and with it a label that differs
                              // from every earlier one.
                              scene.tabs->UpdateSiteTab(view);
                          },
                          200});

}  // namespace
