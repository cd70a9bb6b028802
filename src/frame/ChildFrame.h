#pragma once

// CChildFrame: the window of one site inside the main frame's MDI area. It
// holds the site's page view. Sites are never maximised by the window
// system: a maximise request makes the frame "pseudo-maximised" instead (no
// caption, no border, covering the whole area), and restore gives back the
// rectangle it had before. The frame sends every maximise, restore and close
// request to its owner, so that one place decides.

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

#include "frame/logic/KeyStateTracker.h"

class CCorvaneView;

// What a child frame asks of the main frame.
class IChildFrameOwner
{
public:
    virtual ~IChildFrameOwner() = default;
    // The maximise/restore toggle (title double-click, system menu).
    virtual void TogglePseudoMaximise(class CChildFrame* frame) = 0;
    // The close box or the system menu's close.
    virtual void CloseFrame(class CChildFrame* frame) = 0;
};

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    CChildFrame(IChildFrameOwner* owner, CCorvaneView* view);

    CCorvaneView* View() const;

    bool IsPseudoMaximised() const { return m_bPseudoMaximised; }
    // Fits the frame over the whole area without caption or border, keeping
    // the rectangle it had.
    void PseudoMaximise();
    // Gives the caption, border and saved rectangle back.
    void RestoreFromPseudoMaximise();
    // Fits a pseudo-maximised frame to the area again (after it resized).
    void Refit();
    // The frame's rectangle when not pseudo-maximised.
    QRect RestoredGeometry() const;
    void SetRestoredGeometry(const QRect& rect);

    // The keys held when the site was made; decisions about showing it use
    // them, since its first navigation is reported later.
    CKeyState KeysAtCreation() const { return m_keysAtCreation; }
    void SetKeysAtCreation(const CKeyState& keys) { m_keysAtCreation = keys; }

    // The frame's own state: false while the site is hidden. (isVisible()
    // is false for every frame while the main window is hidden.)
    bool IsShown() const { return !isHidden(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildSystemMenu();
    // Changes the window flags without the page noticing: the frame is shown
    // again when it was shown.
    void SetFrameless(bool frameless);

    IChildFrameOwner* m_pOwner;
    bool m_bPseudoMaximised = false;
    bool m_bClosingByOwner = false;
    QRect m_rcSaved;
    CKeyState m_keysAtCreation;
};
