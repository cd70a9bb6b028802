#pragma once

// The URL filter's hook into the page engine: it sees every request of every
// page of the shared profile (sub-resources included, on the UI thread in
// this engine) and sends a blocked one to the filter's own scheme, which
// answers it with an empty page or the "blocked" picture. It asks the filter
// at each request, so switching the filter on or off takes effect at once.

#include <QWebEngineUrlRequestInterceptor>

class CUrlFilterInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
