#pragma once

// The one seam to the page engine. Features drive a site's page through these
// operations and handle its events; nothing outside view/ sees the engine.

#include <QObject>
#include <QString>

class QWidget;

class CBrowserControl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CBrowserControl() override = default;

    // The widget that shows the page.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QString& url) = 0;
    // The page's address and title.
    virtual QString LocationUrl() const = 0;
    virtual QString LocationName() const = 0;

signals:
    void TitleChange(const QString& title);
    void NavigateComplete2(const QString& url);
};

// The engine's control; `parent` owns the widget.
CBrowserControl* CreateBrowserControl(QWidget* parent);
