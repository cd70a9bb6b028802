/*
 * Makes the main frame build each view over a fake control that raises its page events at once,
 * and gives each view a control factory so that recreated controls are fakes too.
 */
#include "FakeSites.h"

#include "frame/MainFrame.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

CFakeBrowserControl* NewFakeSiteControl()
{
    auto* control = new CFakeBrowserControl;
    control->SetRaiseOnNavigate(true);
    return control;
}

CFakeBrowserControl* FakeOf(CCorvaneView* view)
{
    return static_cast<CFakeBrowserControl*>(view->Control());
}

void UseFakeSites(CMainFrame& frame)
{
    frame.SetViewFactory([](CViewHost* host, QWidget* parent) {
        auto* view = new CCorvaneView(host, CViewServices(), NewFakeSiteControl(), parent);
        view->SetControlFactory([](QWidget*) { return NewFakeSiteControl(); });
        return view;
    });
}
