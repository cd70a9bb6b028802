#include "frame/logic/KeyStateTracker.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

void TakeModifiers(CKeyState& state, Qt::KeyboardModifiers modifiers)
{
    state.shift = modifiers.testFlag(Qt::ShiftModifier);
    state.ctrl = modifiers.testFlag(Qt::ControlModifier);
    state.alt = modifiers.testFlag(Qt::AltModifier);
}

// A modifier key's own press or release: some platforms report the modifier
// state from before the event, so the key itself decides.
void TakeModifierKey(CKeyState& state, int key, bool down)
{
    switch (key) {
        case Qt::Key_Shift:
            state.shift = down;
            break;
        case Qt::Key_Control:
            state.ctrl = down;
            break;
        case Qt::Key_Alt:
            state.alt = down;
            break;
        default:
            break;
    }
}

void TakeLetterKey(CKeyState& state, int key, bool down)
{
    switch (key) {
        case Qt::Key_N:
            state.n = down;
            break;
        case Qt::Key_M:
            state.m = down;
            break;
        case Qt::Key_T:
            state.t = down;
            break;
        default:
            break;
    }
}

}  // namespace

CKeyStateTracker::CKeyStateTracker(QObject* parent) : QObject(parent) {}

CKeyStateTracker& CKeyStateTracker::Instance()
{
    static CKeyStateTracker tracker;
    return tracker;
}

void CKeyStateTracker::Install(QCoreApplication* app)
{
    if (!app || m_pApp == app) {
        return;
    }
    if (m_pApp) {
        m_pApp->removeEventFilter(this);
    }
    m_pApp = app;
    m_state = CKeyState();
    app->installEventFilter(this);
}

bool CKeyStateTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        // A key that triggers a shortcut (Ctrl+N, Ctrl+T, Ctrl+M) reaches the
        // program only as a shortcut override, never as a key press.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            TakeModifiers(m_state, key->modifiers());
            TakeModifierKey(m_state, key->key(), true);
            TakeLetterKey(m_state, key->key(), true);
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            TakeModifiers(m_state, key->modifiers());
            TakeModifierKey(m_state, key->key(), false);
            // A held key repeats as release/press pairs; it is still down.
            if (!key->isAutoRepeat()) {
                TakeLetterKey(m_state, key->key(), false);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // A click on a link with Ctrl held counts even when the Ctrl press
            // went to another program's window.
            TakeModifiers(m_state, static_cast<QInputEvent*>(event)->modifiers());
            break;
        case QEvent::ApplicationDeactivate:
            m_state = CKeyState();
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                Qt::ApplicationActive) {
                m_state = CKeyState();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
