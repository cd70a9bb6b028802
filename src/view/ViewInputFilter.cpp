#include "view/ViewInputFilter.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The other button of a rocker gesture.
Qt::MouseButton OtherRockerButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
}

}  // namespace

CViewInputFilter::CViewInputFilter(IViewInputActions* actions, QObject* parent)
    : QObject(parent), m_pActions(actions)
{}

void CViewInputFilter::SetSettings(const CViewInputSettings& settings)
{
    m_settings = settings;
    if (!m_settings.wheelZoom)
        m_nWheelRemainder = 0;
}

void CViewInputFilter::Attach(QWidget* widget)
{
    if (m_pWidget == widget)
        return;
    if (m_pWidget)
        m_pWidget->removeEventFilter(this);
    ResetState();
    m_pWidget = widget;
    if (widget)
        widget->installEventFilter(this);
}

bool CViewInputFilter::DeferContextMenu(std::function<void()> show)
{
    if (RightPressSwallowed())
        return true;
    if (!m_bRightHeld)
        return false;
    // After a gesture the request is dropped; otherwise the latest one wins.
    if (!m_bDropMenu) {
        m_heldMenu.reset();
        m_fnHeldShow = std::move(show);
    }
    return true;
}

bool CViewInputFilter::RightPressSwallowed() const
{
    return m_nGestureButton == Qt::RightButton || (m_nSwallowRelease & Qt::RightButton);
}

void CViewInputFilter::ResetState()
{
    m_nWheelRemainder = 0;
    m_nGestureButton = Qt::NoButton;
    m_nSwallowRelease = Qt::NoButton;
    m_strMiddleLink.clear();
    m_bMiddleLinkPressed = false;
    m_bRightHeld = false;
    m_bDropMenu = false;
    m_heldMenu.reset();
    m_fnHeldShow = nullptr;
}

bool CViewInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWidget.data() || !m_pActions)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Wheel:
            return OnWheel(static_cast<QWheelEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return OnMousePress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return OnMouseRelease(static_cast<QMouseEvent*>(event));
        case QEvent::ContextMenu:
            return OnContextMenu(static_cast<QContextMenuEvent*>(event));
        case QEvent::KeyPress:
            OnKeyPress(static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::ShortcutOverride:
            OnShortcutOverride(static_cast<QKeyEvent*>(event));
            return false;
        default:
            return false;
    }
}

bool CViewInputFilter::OnWheel(QWheelEvent* event)
{
    if (!m_settings.wheelZoom || !(event->modifiers() & Qt::ControlModifier))
        return false;
    const int delta = event->angleDelta().y();
    // A change of direction starts a new step rather than paying back what was
    // left over from the other way.
    if ((delta > 0 && m_nWheelRemainder < 0) || (delta < 0 && m_nWheelRemainder > 0))
        m_nWheelRemainder = 0;
    m_nWheelRemainder += delta;
    const int steps = m_nWheelRemainder / kWheelStep;
    m_nWheelRemainder -= steps * kWheelStep;
    if (steps != 0)
        m_pActions->ApplyZoom(m_pActions->ZoomLevel() + steps);
    event->accept();
    return true;
}

void CViewInputFilter::DropStaleButtons(Qt::MouseButtons down)
{
    m_nSwallowRelease &= down;
    if (m_nGestureButton != Qt::NoButton && !(down & m_nGestureButton))
        m_nGestureButton = Qt::NoButton;
    if (m_bMiddleLinkPressed && !(down & Qt::MiddleButton)) {
        m_bMiddleLinkPressed = false;
        m_strMiddleLink.clear();
    }
    if (m_bRightHeld && !(down & Qt::RightButton)) {
        m_bRightHeld = false;
        m_bDropMenu = false;
        m_heldMenu.reset();
        m_fnHeldShow = nullptr;
    }
}

bool CViewInputFilter::OnMousePress(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // buttons() already includes the button going down.
    DropStaleButtons(event->buttons() & ~Qt::MouseButtons(button));

    // The element menu takes precedence over everything else on the right
    // button; without it the click reaches the page.
    if (button == Qt::RightButton && m_settings.elementMenu &&
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
            (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_nSwallowRelease |= button;
        m_pActions->ShowElementMenu(event->globalPosition().toPoint());
        return true;
    }

    if (m_settings.sideButtons && (button == Qt::BackButton || button == Qt::ForwardButton)) {
        // A quick second click arrives as a double click and is one more step.
        m_nSwallowRelease |= button;
        if (button == Qt::BackButton)
            m_pActions->GoBackSteps(1);
        else
            m_pActions->GoForwardSteps(1);
        return true;
    }

    if (button == Qt::MiddleButton && m_settings.middleClickNewSite) {
        const QString link = m_pActions->HoveredLink();
        if (link.isEmpty())
            return false;
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The second click of a double click opens nothing more.
            m_nSwallowRelease |= button;
            return true;
        }
        // Decided now; the site opens at the release.
        m_strMiddleLink = link;
        m_bMiddleLinkPressed = true;
        return true;
    }

    if (m_settings.mouseBackForward && (button == Qt::LeftButton || button == Qt::RightButton)) {
        const Qt::MouseButton other = OtherRockerButton(button);
        if (event->buttons() & other) {
            // The second button of a rocker gesture: the page must not see it.
            // Once a gesture has begun, the held menu is never shown.
            m_nGestureButton = button;
            if (m_bRightHeld) {
                m_bDropMenu = true;
                m_heldMenu.reset();
                m_fnHeldShow = nullptr;
            }
            return true;
        }
        if (button == Qt::RightButton) {
            // The engine asks for its menu at this press; hold it until the
            // release shows whether this was a gesture.
            m_bRightHeld = true;
            m_bDropMenu = false;
            m_heldMenu.reset();
            m_fnHeldShow = nullptr;
        }
    }
    return false;
}

bool CViewInputFilter::OnMouseRelease(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    DropStaleButtons(event->buttons() | button);

    if (button == Qt::MiddleButton && m_bMiddleLinkPressed) {
        const QString link = m_strMiddleLink;
        m_bMiddleLinkPressed = false;
        m_strMiddleLink.clear();
        m_pActions->OpenLinkInNewSite(link);
        return true;
    }

    if (button != Qt::NoButton && button == m_nGestureButton) {
        m_nGestureButton = Qt::NoButton;
        const Qt::MouseButton other = OtherRockerButton(button);
        if (event->buttons() & other) {
            // The held button's own release must not reach the page either:
            // for the right button that would be a context menu.
            m_nSwallowRelease |= other;
            if (other == Qt::RightButton) {
                m_bDropMenu = true;
                m_heldMenu.reset();
                m_fnHeldShow = nullptr;
            }
            if (button == Qt::LeftButton)
                m_pActions->GoBackSteps(1);
            else
                m_pActions->GoForwardSteps(1);
        }
        return true;
    }

    if (m_nSwallowRelease & button) {
        m_nSwallowRelease &= ~Qt::MouseButtons(button);
        if (button == Qt::RightButton) {
            m_bRightHeld = false;
            m_bDropMenu = false;
            m_heldMenu.reset();
            m_fnHeldShow = nullptr;
        }
        return true;
    }

    if (button == Qt::RightButton && m_bRightHeld) {
        m_bRightHeld = false;
        if (m_bDropMenu) {
            m_bDropMenu = false;
            m_heldMenu.reset();
            m_fnHeldShow = nullptr;
        } else {
            ShowHeldMenu();
        }
    }
    return false;
}

void CViewInputFilter::ShowHeldMenu()
{
    std::optional<CHeldMenu> held = std::move(m_heldMenu);
    std::function<void()> show = std::move(m_fnHeldShow);
    m_heldMenu.reset();
    m_fnHeldShow = nullptr;
    if (held && m_pWidget) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, held->pos, held->globalPos,
                                    held->modifiers);
        m_bResending = true;
        QCoreApplication::sendEvent(m_pWidget.data(), &menuEvent);
        m_bResending = false;
    }
    if (show)
        show();
}

bool CViewInputFilter::OnContextMenu(QContextMenuEvent* event)
{
    // Keyboard requests and menus outside a right-button press pass at once.
    if (m_bResending || event->reason() != QContextMenuEvent::Mouse)
        return false;
    if (RightPressSwallowed()) {
        // The page never saw this right press; it gets no menu for it either.
        event->accept();
        return true;
    }
    if (!m_bRightHeld)
        return false;
    if (!m_bDropMenu) {
        m_fnHeldShow = nullptr;
        m_heldMenu = CHeldMenu{event->pos(), event->globalPos(), event->modifiers()};
    }
    event->accept();
    return true;
}

void CViewInputFilter::OnKeyPress(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ControlModifier))
        m_pActions->NoteEnterPressed();
}

void CViewInputFilter::OnShortcutOverride(QKeyEvent* event)
{
    // Qt sends this only to the focus widget, so the page has focus here.
    // With Ctrl, Alt or Meta the key stays a frame shortcut (Ctrl+Tab switches
    // sites, Alt+Left goes back); Shift still belongs to the page (Shift+Tab,
    // selection with Shift+arrows).
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            break;
        default:
            break;
    }
}
