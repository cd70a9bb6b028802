/*
 * Keeps a stack of overriding "AutoNew" values: each CAutoNewOverride pushes one when constructed
 * and pops it when destroyed, and EffectiveAutoNew returns the top value, or the stored setting
 * when the stack is empty.
 */
#include "app/AutoNewOverride.h"

#include <QList>

#include "app/Settings.h"

namespace {
QList<int>& Overrides()
{
    static QList<int> overrides;
    return overrides;
}
}  // namespace

int EffectiveAutoNew()
{
    return Overrides().isEmpty() ? AppSettings().Int(QStringLiteral("AutoNew"))
                                 : Overrides().constLast();
}

CAutoNewOverride::CAutoNewOverride(int value)
{
    Overrides().append(value);
}

CAutoNewOverride::CAutoNewOverride()
    : CAutoNewOverride(AppSettings().Int(QStringLiteral("OpenExtLinksInNewWin")))
{}

CAutoNewOverride::~CAutoNewOverride()
{
    Overrides().removeLast();
}
