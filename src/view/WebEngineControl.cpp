#include "view/WebEngineControl.h"

#include <QUrl>
#include <QWebEngineView>

CBrowserControl* CreateBrowserControl(QWidget* parent)
{
    return new CWebEngineControl(parent);
}

CWebEngineControl::CWebEngineControl(QWidget* parent)
    : CBrowserControl(parent), m_pView(new QWebEngineView(parent))
{
    connect(m_pView, &QWebEngineView::titleChanged, this, &CBrowserControl::TitleChange);
    connect(m_pView, &QWebEngineView::urlChanged, this,
            [this](const QUrl& url) { emit NavigateComplete2(url.toString()); });
}

QWidget* CWebEngineControl::Widget()
{
    return m_pView;
}

void CWebEngineControl::Navigate(const QString& url)
{
    m_pView->setUrl(QUrl::fromUserInput(url));
}

QString CWebEngineControl::LocationUrl() const
{
    return m_pView->url().toString();
}

QString CWebEngineControl::LocationName() const
{
    const QString title = m_pView->title();
    return title.isEmpty() ? LocationUrl() : title;
}
