/*
 * Keeps a replaceable query in a function-local static; while it is empty the answer is false.
 */
#include "platform/Taskbar.h"

#include <utility>

namespace {
std::function<bool()>& Query()
{
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool TaskbarAutoHidesOnTop()
{
    return Query() ? Query()() : false;
}

void SetTaskbarQuery(std::function<bool()> query)
{
    Query() = std::move(query);
}
