#pragma once

// Which site an address opens in: the current one or a new one.

#include "frame/logic/KeyStateTracker.h"

enum class ETargetSite { None, Current, New };

// hasView: a site is active. newAllowed: the caller may open a new site
// ("javascript:" addresses may not). blank: the current site is blank
// (IsBlankSite). autoNew: the effective "AutoNew". Shift and Ctrl count only
// while "ShiftCtrlAutocomplete" (shiftCtrlAutocomplete) is 0; otherwise they
// choose an address completion instead.
ETargetSite ChooseTargetSite(bool hasView, bool newAllowed, bool blank, bool autoNew,
                             const CKeyState& keys, int shiftCtrlAutocomplete);

// New sites are not allowed for script addresses: the first 11 characters
// are "javascript:" in any case, so scripts always run in the current site.
bool NewSiteAllowedFor(const QString& url);
