#pragma once

// The page's side of click reporting: a script in the program's own world
// tells this object, through the web channel, the tag of each element pressed
// in any frame ("a", "button", "input:submit", ...) and the mouse button.
//
// Its channel is the page's only one: the engine drops a page's channel when
// another is set, in any world. Other objects the program's world needs are
// published on Channel(); scripts of that world that run after this one reach
// the connected channel through corvaneWithChannel(function (channel) {...}).

#include <QObject>
#include <QString>

#include <functional>

class QWebChannel;
class QWebEnginePage;

class CClickReporter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& tag, bool leftButton)>;

    CClickReporter(QWebEnginePage* page, Handler handler);

    QWebChannel* Channel() const { return m_pChannel; }

public slots:
    // Called by the page script: button 0 is the left button, 2 the right.
    void clicked(const QString& tag, int button);

private:
    Handler m_handler;
    QWebChannel* m_pChannel = nullptr;
};
