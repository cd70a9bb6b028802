/*
 * Cuts a page title down for a dragged address; titles of 32 characters or fewer pass through
 * unchanged.
 */
#include "address/DragTitle.h"

#include "app/TitleText.h"

namespace {

constexpr int kMaxDragTitle = 32;

}  // namespace

QString ShortenTitle(const QString& title)
{
    return BriefTitle(title);
}

QString DragTitle(const QString& title)
{
    if (title.size() <= kMaxDragTitle) {
        return title;
    }
    // Shortening alone can still leave more than 32 characters, so the cut to the first 32 follows
    // it.
    return ShortenTitle(title).left(kMaxDragTitle);
}
