#pragma once

// How a new site is shown at its first navigation: pseudo-maximised or not,
// brought to the front or left behind, and where its tab goes.

#include "frame/logic/KeyStateTracker.h"

// frontMaximised: no site is visible, or the first visible site in z-order
// from the active one is pseudo-maximised. A site that a page script sized
// keeps its size unless "MaximizePopup" (maximizePopup) is set.
bool ShouldPseudoMaximise(bool frontMaximised, bool scriptSized, bool maximizePopup);

// keysAtCreation: the keys held when the site was created (the engine reports
// the first navigation later, often after the keys are released).
// Ctrl with N, M or T (New, Duplicate, New Tab) always brings the site to the
// front. Otherwise a site opened from a page stays behind when
// "NewSiteInBackGnd" is set; Ctrl without Alt inverts that while
// "ShiftCtrlAutocomplete" (sca) is 0.
bool ShouldActivateNewSite(const CKeyState& keysAtCreation, bool newSiteInBackGnd,
                           bool openedFromPage, int sca);

// A new site's tab goes right after the selected tab when "NewTabNear" is set
// and a page opened the site; otherwise at the end.
bool PlaceTabNear(bool newTabNear, bool openedFromPage);
