#pragma once

// Sites over fake browser controls, for tests of the main frame and what sits
// on it: navigations load at once, as pages that load in no time.

class CCorvaneView;
class CFakeBrowserControl;
class CMainFrame;

// A fake control whose Navigate2 raises the page's events at once.
CFakeBrowserControl* NewFakeSiteControl();
// The fake control of a view made by UseFakeSites.
CFakeBrowserControl* FakeOf(CCorvaneView* view);
// Makes `frame` build its sites over fake controls, recreated as fakes too,
// with services that hold nothing.
void UseFakeSites(CMainFrame& frame);
