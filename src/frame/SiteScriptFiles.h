#pragma once

// The command runner's script files ("script <path>", opened .js files): run
// in the active site's active frame through the page script toolkit.

#include <functional>
#include <utility>

#include "address/CommandHost.h"
#include "view/scripts/PageScriptService.h"

class CSiteScriptFiles : public IScriptFiles
{
public:
    explicit CSiteScriptFiles(ActiveControlFn activeControl)
        : m_activeControl(std::move(activeControl))
    {}
    int RunScriptFile(const QString& path) override
    {
        return RunScriptFileInSite(m_activeControl ? m_activeControl() : nullptr, path);
    }

private:
    ActiveControlFn m_activeControl;
};
