#pragma once

// CViewInputFilter: the page view's mouse and keyboard handling. It sits as an
// event filter on the engine widget's focus proxy (the widget that really
// receives the input) and acts before the page sees an event: Ctrl+wheel
// zoom, rocker gestures, side buttons, middle click on a link, the element
// menu, Enter as a keyboard submit, and the keys the page must get before any
// frame shortcut.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// What the filter asks of its view.
class IViewInputActions
{
public:
    virtual ~IViewInputActions() = default;
    virtual void GoBackSteps(int steps) = 0;
    virtual void GoForwardSteps(int steps) = 0;
    virtual int ZoomLevel() const = 0;
    virtual void ApplyZoom(int level) = 0;
    // The last link the engine reported under the pointer (empty: none).
    virtual QString HoveredLink() const = 0;
    // Opens a new site on the address, marked as opened from the page.
    virtual void OpenLinkInNewSite(const QString& url) = 0;
    // Ctrl+Shift+right button down: the page-element menu at the pointer.
    virtual void ShowElementMenu(const QPoint& globalPos) = 0;
    // Enter without Ctrl: a form submitted by keyboard counts as a click.
    virtual void NoteEnterPressed() = 0;
};

// The settings the filter reads; the view copies them in when they change.
struct CViewInputSettings
{
    bool wheelZoom = true;
    bool mouseBackForward = true;
    bool sideButtons = true;
    bool middleClickNewSite = true;
    bool elementMenu = false;
};

class CViewInputFilter : public QObject
{
    Q_OBJECT
public:
    // Wheel distance of one zoom step (one notch of a standard wheel).
    static constexpr int kWheelStep = 120;

    explicit CViewInputFilter(IViewInputActions* actions, QObject* parent = nullptr);

    void SetSettings(const CViewInputSettings& settings);
    const CViewInputSettings& Settings() const { return m_settings; }

    // Installs the filter on `widget` (the engine widget's focus proxy). A
    // later call moves it to the new widget, so the view calls it again when
    // the engine replaces its focus proxy. Null detaches.
    void Attach(QWidget* widget);
    QWidget* AttachedWidget() const { return m_pWidget.data(); }

    // For a context-menu request that does not arrive as a QContextMenuEvent
    // on the attached widget (the page's own request signal): while the right
    // button is down, the filter keeps `show` and runs it when the button is
    // released, or drops it after a gesture; returns true then. Returns false
    // when the caller should show the menu at once.
    bool DeferContextMenu(std::function<void()> show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnWheel(QWheelEvent* event);
    bool OnMousePress(QMouseEvent* event);
    bool OnMouseRelease(QMouseEvent* event);
    bool OnContextMenu(QContextMenuEvent* event);
    void OnKeyPress(QKeyEvent* event);
    void OnShortcutOverride(QKeyEvent* event);
    // Forgets button state for buttons that are no longer down (a release
    // that happened outside the widget never reached the filter).
    void DropStaleButtons(Qt::MouseButtons down);
    void ShowHeldMenu();
    // The filter swallowed the current right press (gesture or element menu).
    bool RightPressSwallowed() const;
    void ResetState();

    IViewInputActions* m_pActions;
    CViewInputSettings m_settings;
    QPointer<QWidget> m_pWidget;

    // Ctrl+wheel distance not yet worth a full zoom step.
    int m_nWheelRemainder = 0;

    // The button whose press was swallowed as the second button of a rocker
    // gesture; its release decides the gesture.
    Qt::MouseButton m_nGestureButton = Qt::NoButton;
    // Buttons whose next release is swallowed because their press was.
    Qt::MouseButtons m_nSwallowRelease;
    // A middle press on a link: the address opened at the release.
    QString m_strMiddleLink;
    bool m_bMiddleLinkPressed = false;

    // The right button is down and context-menu requests are being held.
    bool m_bRightHeld = false;
    // A gesture happened during this right-button press: drop the menu.
    bool m_bDropMenu = false;
    struct CHeldMenu
    {
        QPoint pos;
        QPoint globalPos;
        Qt::KeyboardModifiers modifiers;
    };
    std::optional<CHeldMenu> m_heldMenu;
    std::function<void()> m_fnHeldShow;
    // Set while the filter re-sends a held menu event, so it passes through.
    bool m_bResending = false;
};
