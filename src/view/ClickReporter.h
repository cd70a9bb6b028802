#pragma once

// The page's side of click reporting: a script in the program's own world
// tells this object, through the web channel, the tag of each element pressed
// in any frame ("a", "button", "input:submit", ...) and the mouse button.

#include <QObject>
#include <QString>

#include <functional>

class QWebEnginePage;

class CClickReporter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& tag, bool leftButton)>;

    CClickReporter(QWebEnginePage* page, Handler handler);

public slots:
    // Called by the page script: button 0 is the left button, 2 the right.
    void clicked(const QString& tag, int button);

private:
    Handler m_handler;
};
