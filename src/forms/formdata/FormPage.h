#pragma once

// The page side of saving and filling: two scripts compiled into the
// program, run in the program's own script world (page scripts can neither
// see nor change them). One describes forms, the other carries out the fill
// actions; everything in between is decided in C++ (FormElements.h).

#include <QList>
#include <QPointer>

#include <functional>

#include "forms/formdata/FormElements.h"

class CBrowserControl;

// The script that describes the active form (the nearest form around the top
// document's focused element) or every form of the top document, as the JSON
// that ParseFormDescriptions reads.
QString DescribeFormsScript(bool activeFormOnly);
// The script that carries out `actions` in the top document and raises
// bubbling "input" and "change" events on each element it changed. Its
// result is the number of elements changed.
QString ApplyFillActionsScript(const QList<CFillAction>& actions);

using FormsDone = std::function<void(bool ok, const QList<CFormDescription>& forms)>;
// Describes the forms of `control`'s top document; `done` runs later.
void DescribeForms(CBrowserControl* control, bool activeFormOnly, FormsDone done);

// Fills every form of the top document from `data` (frames are not entered);
// `done` gets the number of elements changed, or -1 when nothing could run.
// Empty data runs no script at all.
void FillAllForms(CBrowserControl* control, const CFormDataList& data, bool skipPasswords,
                  std::function<void(int changed)> done = {});
