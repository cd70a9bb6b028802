#pragma once

#include "view/BrowserControl.h"

class QWebEngineView;

// CBrowserControl over a Qt WebEngine view.
class CWebEngineControl : public CBrowserControl
{
    Q_OBJECT
public:
    explicit CWebEngineControl(QWidget* parent);

    QWidget* Widget() override;
    void Navigate(const QString& url) override;
    QString LocationUrl() const override;
    QString LocationName() const override;

private:
    QWebEngineView* m_pView;
};
