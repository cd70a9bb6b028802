/*
 * Asks CUrlFilter for each request's answer and redirects a blocked request to the blocked-answer
 * address, with the picture flag set only for Picture. A request that passes is left untouched.
 */
#include "filter/urlfilter/UrlFilterInterceptor.h"

#include "filter/urlfilter/UrlFilter.h"
#include "view/EngineSchemes.h"

void CUrlFilterInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    switch (CUrlFilter::Instance().Decide(info.requestUrl())) {
        case UrlFilterAnswer::Pass:
            break;
        case UrlFilterAnswer::Empty:
            info.redirect(BlockedAnswerUrl(false));
            break;
        case UrlFilterAnswer::Picture:
            info.redirect(BlockedAnswerUrl(true));
            break;
    }
}
