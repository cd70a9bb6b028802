#include "frame/ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>

#include "language/Translate.h"
#include "view/CorvaneView.h"

CChildFrame::CChildFrame(IChildFrameOwner* owner, CCorvaneView* view) : m_pOwner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWidget(view);
    setWindowTitle(view->Title());
    BuildSystemMenu();
}

CCorvaneView* CChildFrame::View() const
{
    return qobject_cast<CCorvaneView*>(widget());
}

void CChildFrame::BuildSystemMenu()
{
    // The window system's own maximise would leave the caption in the main
    // frame's menu bar; its entries go through the owner instead.
    auto* menu = new QMenu(this);
    menu->addAction(Translate(QStringLiteral("&Restore")), this, [this] {
        if (m_bPseudoMaximised) {
            m_pOwner->TogglePseudoMaximise(this);
        } else if (isMinimized()) {
            showNormal();
        }
    });
    menu->addAction(Translate(QStringLiteral("Mi&nimize")), this, [this] { showMinimized(); });
    menu->addAction(Translate(QStringLiteral("Ma&ximize")), this, [this] {
        if (!m_bPseudoMaximised) {
            m_pOwner->TogglePseudoMaximise(this);
        }
    });
    menu->addSeparator();
    menu->addAction(Translate(QStringLiteral("&Close")), this,
                    [this] { m_pOwner->CloseFrame(this); });
    setSystemMenu(menu);
}

void CChildFrame::SetFrameless(bool frameless)
{
    const bool shown = !isHidden();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, frameless);
    flags.setFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlags(flags);
    // Changing the flags hides the frame; the page inside keeps its state.
    if (shown) {
        show();
    }
}

void CChildFrame::PseudoMaximise()
{
    if (!m_bPseudoMaximised) {
        m_rcSaved = geometry();
        m_bPseudoMaximised = true;
        SetFrameless(true);
    }
    Refit();
}

void CChildFrame::RestoreFromPseudoMaximise()
{
    if (!m_bPseudoMaximised) {
        return;
    }
    m_bPseudoMaximised = false;
    SetFrameless(false);
    setGeometry(m_rcSaved);
}

void CChildFrame::Refit()
{
    if (!m_bPseudoMaximised) {
        return;
    }
    if (QMdiArea* area = mdiArea()) {
        setGeometry(area->viewport()->rect());
    }
}

QRect CChildFrame::RestoredGeometry() const
{
    return m_bPseudoMaximised ? m_rcSaved : geometry();
}

void CChildFrame::SetRestoredGeometry(const QRect& rect)
{
    if (m_bPseudoMaximised) {
        m_rcSaved = rect;
    } else {
        setGeometry(rect);
    }
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The close box closes the site the way the close command does, which
    // may reset it instead (the last visible site).
    event->ignore();
    m_pOwner->CloseFrame(this);
}

void CChildFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the caption (above the page) maximises.
    const QWidget* content = widget();
    if (event->button() == Qt::LeftButton && !m_bPseudoMaximised && !isMinimized() && content &&
        event->position().toPoint().y() < content->geometry().top()) {
        event->accept();
        m_pOwner->TogglePseudoMaximise(this);
        return;
    }
    QMdiSubWindow::mouseDoubleClickEvent(event);
}

void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        // Any other path to a real maximise ends pseudo-maximised instead.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<CChildFrame>(this)] {
                if (self && self->isMaximized()) {
                    self->showNormal();
                    if (!self->m_bPseudoMaximised) {
                        self->m_pOwner->TogglePseudoMaximise(self);
                    }
                }
            },
            Qt::QueuedConnection);
    }
}
