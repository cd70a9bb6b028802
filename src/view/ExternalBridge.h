#pragma once

// window.external in the engine. A shim injected at document creation, in
// every frame and in both the page's world and the program's world, defines
// window.external; each member called on it gives a promise of the answer.
// The program's world reaches this page's forwarder over the page's one web
// channel; the page's own world cannot see that channel, so its calls cross
// over through a DOM-event bridge that marks every call it carries as coming
// from the page's world. The forwarder hands each call, with its page, frame
// and world, to the object the control's site gives as its external.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class CBrowserControl;
class QWebChannel;
class QWebEnginePage;

class CExternalForwarder : public QObject
{
    Q_OBJECT
public:
    // Publishes the forwarder on `channel` (the page's one channel) and puts
    // the shim into `page`.
    CExternalForwarder(CBrowserControl* control, QWebEnginePage* page, QWebChannel* channel);

public slots:
    // Called by the program's world: `world` is "program" for its own calls
    // and "main" for the calls the bridge carried.
    QVariant invoke(const QString& world, const QString& frameUrl, const QString& member,
                    const QVariantList& arguments);

private:
    CBrowserControl* m_pControl;
};
