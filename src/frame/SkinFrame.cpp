/*
 * Draws the main window's frame from a loaded skin and makes that frame act like the desktop's.
 * CSkinFrame owns four CSkinButton caption buttons, which the constructor creates hidden and wires
 * to the run-command callback. LoadSkin swaps the skin, switches the frameless flag, mouse
 * tracking and content margins, fills the buttons' cells and calls Arrange. After that, its filter
 * on the window paints the frame, re-arranges the buttons and mask on resize or state change,
 * repaints the caption when the title changes, and turns presses on edges and caption into system
 * moves, resizes, the system menu or maximize. Full screen hides the buttons and mask and stops
 * frame painting and mouse handling.
 */
#include "frame/SkinFrame.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "commands/CommandIds.h"
#include "language/Translate.h"
#include "platform/Prompter.h"
#include "platform/Taskbar.h"
#include "skins/SkinGeometry.h"

// --- CSkinButton -----------------------------------------------------------------

CSkinButton::CSkinButton(QWidget* parent) : QAbstractButton(parent)
{
    // Caption buttons never take focus, so clicking one leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void CSkinButton::SetCells(const QList<QImage>& cells)
{
    m_cells = cells;
    // The button takes the size of its first cell; an empty list makes it 0×0.
    resize(sizeHint());
    update();
}

int CSkinButton::CurrentCell() const
{
    // Disabled wins over pressed, and pressed wins over hover: a disabled button held down still
    // paints cell 3.
    if (!isEnabled()) {
        return 3;
    }
    if (isDown()) {
        return 2;
    }
    return m_bHover ? 1 : 0;
}

QSize CSkinButton::sizeHint() const
{
    return m_cells.isEmpty() ? QSize(0, 0) : m_cells.first().size();
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    const int cell = CurrentCell();
    // A list with fewer cells leaves the missing states blank; with three cells, for example, a
    // disabled button paints nothing.
    if (cell < m_cells.size()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_cells[cell]);
    }
}

void CSkinButton::enterEvent(QEnterEvent* event)
{
    // The hover flag picks cell 1, and update() repaints the button with it.
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event)
{
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- CSkinFrame ------------------------------------------------------------------

namespace {

// Button i runs kButtonCommands[i], and m_buttons keeps this order, so index 0 is minimize, 1
// maximize, 2 close and 3 the system button.
constexpr int kButtonCommands[4] = {Cmd::ID_SKIN_MINIMIZE, Cmd::ID_SKIN_MAXIMIZE,
                                    Cmd::ID_SKIN_CLOSE, Cmd::ID_SKIN_SYSTEM_MENU};

SkinWindowState StateOf(const QWidget* window)
{
    // Minimised is tested first, so a minimised window that was maximised reports Minimised.
    if (window->isMinimized()) {
        return SkinWindowState::Minimised;
    }
    return window->isMaximized() ? SkinWindowState::Maximised : SkinWindowState::Normal;
}

Qt::CursorShape CursorFor(SkinHit hit)
{
    switch (hit) {
        case SkinHit::Left:
        case SkinHit::Right:
            return Qt::SizeHorCursor;
        case SkinHit::Top:
        case SkinHit::Bottom:
            return Qt::SizeVerCursor;
        case SkinHit::TopLeft:
        case SkinHit::BottomRight:
            return Qt::SizeFDiagCursor;
        case SkinHit::TopRight:
        case SkinHit::BottomLeft:
            return Qt::SizeBDiagCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// Gives the edges passed to startSystemResize; caption and other hits give no edges.
Qt::Edges EdgesFor(SkinHit hit)
{
    switch (hit) {
        case SkinHit::Left:
            return Qt::LeftEdge;
        case SkinHit::Right:
            return Qt::RightEdge;
        case SkinHit::Top:
            return Qt::TopEdge;
        case SkinHit::Bottom:
            return Qt::BottomEdge;
        case SkinHit::TopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case SkinHit::TopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case SkinHit::BottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case SkinHit::BottomRight:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

// The program's icon as the system button's four cells.
QList<QImage> ProgramIconCells(const QWidget* window)
{
    QIcon icon = window->windowIcon();
    if (icon.isNull()) {
        // A window without its own icon falls back to the application's icon.
        icon = QApplication::windowIcon();
    }
    const QImage image = icon.pixmap(16, 16).toImage();
    if (image.isNull()) {
        return {};
    }
    // The same 16×16 image fills all four cells, so the system button looks the same in every
    // state; a null image gives no cells and a 0×0 button.
    return {image, image, image, image};
}

}  // namespace

CSkinFrame::CSkinFrame(QMainWindow* window, std::function<void(int)> runCommand)
    : QObject(window), m_pWindow(window), m_runCommand(std::move(runCommand))
{
    for (int i = 0; i < 4; ++i) {
        auto* button = new CSkinButton(window);
        button->setObjectName(QString::number(kButtonCommands[i]));
        button->hide();
        const int command = kButtonCommands[i];
        // The command is captured by value, so each button runs its own command even after the
        // loop moves on.
        connect(button, &QAbstractButton::clicked, this, [this, command] {
            if (m_runCommand) {
                m_runCommand(command);
            }
        });
        m_buttons << button;
    }
    // The filter sees every event of the window; eventFilter uses paint, resize, state, title and
    // mouse events.
    window->installEventFilter(this);
}

CSkinFrame::~CSkinFrame() = default;

bool CSkinFrame::LoadSkin(const QString& name)
{
    std::unique_ptr<CSkin> skin;
    // An empty name removes the skin; an unknown name returns before m_skin changes, so the
    // current skin stays.
    if (!name.isEmpty()) {
        const QString folder = FindSkinFolder(name);
        if (folder.isEmpty()) {
            CPrompter::Current().Message(Translate(QStringLiteral("Skin not found!")));
            return false;
        }
        skin = CSkin::Load(name, folder);
    }
    m_skin = std::move(skin);
    SetFrameless(m_skin != nullptr);
    m_pWindow->setMouseTracking(m_skin != nullptr);
    // The skin's borders become the content margins, so the window's contents sit inside the
    // painted frame.
    m_pWindow->setContentsMargins(m_skin ? m_skin->Borders() : QMargins());
    if (m_skin) {
        m_buttons[0]->SetCells(m_skin->ButtonCells(CSkin::Minimize));
        m_buttons[2]->SetCells(m_skin->ButtonCells(CSkin::Close));
        // A skin whose systemIcon is non-zero shows the program icon on the system button instead
        // of its own System cells.
        m_buttons[3]->SetCells(m_skin->Info().systemIcon != 0 ? ProgramIconCells(m_pWindow)
                                                              : m_skin->ButtonCells(CSkin::System));
    }
    // The maximize button's cells are left to Arrange, because they depend on whether the window
    // is maximised.
    Arrange();
    emit AppearanceChanged();
    m_pWindow->update();
    return true;
}

void CSkinFrame::LoadStoredSkin(const QString& stored)
{
    // The match ignores case, so "DefSkin" counts as well; every other stored name loads as it is.
    if (stored.compare(QLatin1String("defskin"), Qt::CaseInsensitive) == 0 &&
        TaskbarAutoHidesOnTop()) {
        LoadSkin(QString());
        return;
    }
    LoadSkin(stored);
}

void CSkinFrame::SetFullScreen(bool fullScreen)
{
    m_bFullScreen = fullScreen;
    Arrange();
}

void CSkinFrame::SetFrameless(bool frameless)
{
    // Nothing happens when the flag already matches, which avoids re-creating the native window.
    if (m_pWindow->windowFlags().testFlag(Qt::FramelessWindowHint) == frameless) {
        return;
    }
    // Changing the flags re-creates the native window and hides it; it comes
    // back where it was, in the state it was, and the pages inside keep theirs.
    const bool shown = !m_pWindow->isHidden();
    const QRect geometry = m_pWindow->geometry();
    const Qt::WindowStates state = m_pWindow->windowState();
    m_pWindow->setWindowFlag(Qt::FramelessWindowHint, frameless);
    if (shown) {
        // Only a normal window gets its old geometry back; a maximised or minimised window gets
        // its state back, and that state brings its own size.
        if (state == Qt::WindowNoState) {
            m_pWindow->setGeometry(geometry);
        }
        m_pWindow->setWindowState(state);
        m_pWindow->show();
    }
}

void CSkinFrame::Arrange()
{
    // Buttons and shape apply only with a skin and outside full screen.
    const bool skinned = m_skin && !m_bFullScreen;
    for (CSkinButton* button : m_buttons) {
        button->setVisible(skinned);
    }
    if (!skinned) {
        // Clearing the mask makes the window rectangular again.
        m_pWindow->clearMask();
        return;
    }
    const bool maximised = m_pWindow->isMaximized();
    // The maximize button switches between Restore and Maximize cells; Arrange runs on every
    // WindowStateChange, so the cells follow the window's state.
    m_buttons[1]->SetCells(m_skin->ButtonCells(maximised ? CSkin::Restore : CSkin::Maximize));
    const int width = m_pWindow->width();
    // Placement uses the skin info, the window's width, the top border (the caption band) and the
    // sizes of the first three buttons.
    const CSkinButtonPlaces places =
        PlaceSkinButtons(m_skin->Info(), width, m_skin->Borders().top(), m_buttons[0]->sizeHint(),
                         m_buttons[1]->sizeHint(), m_buttons[2]->sizeHint());
    const QPoint at[4] = {places.minimize, places.maximize, places.close, places.system};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->move(at[i]);
        // raise() keeps the buttons above the window's other children, which would otherwise cover
        // them.
        m_buttons[i]->raise();
    }
    // The shape is rebuilt for the current size, so it follows every resize.
    m_pWindow->setMask(m_skin->Region(m_pWindow->size()));
}

// Called only from eventFilter with a skin and outside full screen, so dereferencing m_skin here
// relies on that caller.
void CSkinFrame::Paint()
{
    QPainter painter(m_pWindow);
    m_skin->PaintFrame(painter, m_pWindow->size());
    const CSkinInfo& info = m_skin->Info();
    const QRect caption = SkinCaptionRect(info, m_pWindow->width());
    // An empty caption rectangle, for example in a window too narrow for one, skips the title
    // text, but the frame is still painted.
    if (caption.width() <= 0 || caption.height() <= 0) {
        return;
    }
    QFont font(QStringLiteral("Tahoma"), 10, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(info.capTextColor);
    // The title is shortened with an ellipsis at the right so it fits the caption's width.
    const QString text =
        painter.fontMetrics().elidedText(m_pWindow->windowTitle(), Qt::ElideRight, caption.width());
    // The title is drawn as it is: "&" is no mnemonic here.
    painter.drawText(caption, SkinCaptionQtAlignment(info.capAlign), text);
}

void CSkinFrame::ShowSystemMenu(QPoint global)
{
    // Which items are enabled follows from the window's state through SkinSystemMenu.
    const CSkinSystemMenu rules = SkinSystemMenu(StateOf(m_pWindow));
    QMenu menu(m_pWindow);
    QWindow* handle = m_pWindow->windowHandle();
    const auto add = [&](const char* text, bool enabled, std::function<void()> act) {
        QAction* action = menu.addAction(Translate(QString::fromLatin1(text)));
        action->setEnabled(enabled);
        // Each action's slot uses the window as context, and menu.exec() blocks until a choice is
        // made, so the slot runs while the menu still exists.
        connect(action, &QAction::triggered, m_pWindow, std::move(act));
    };
    add("&Restore", rules.restore, [this] { m_pWindow->showNormal(); });
    // The handle can be null when the window has no native window; Move and Size then do nothing.
    add("&Move", rules.move, [handle] {
        if (handle) {
            handle->startSystemMove();
        }
    });
    add("&Size", rules.size, [handle] {
        if (handle) {
            // Size starts the resize from the bottom-right corner.
            handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        }
    });
    add("Mi&nimize", rules.minimize, [this] { m_pWindow->showMinimized(); });
    // Maximize and Close go through the run-command callback, the same path the caption buttons
    // take.
    add("Ma&ximize", rules.maximize, [this] { m_runCommand(Cmd::ID_SKIN_MAXIMIZE); });
    menu.addSeparator();
    add("&Close", rules.close, [this] { m_runCommand(Cmd::ID_SKIN_CLOSE); });
    menu.exec(global);
}

bool CSkinFrame::OnMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    // The hit test works in window coordinates against the window's size and the skin's borders.
    const SkinHit hit = SkinHitTest(point, m_pWindow->size(), m_skin->Borders());
    const bool maximised = m_pWindow->isMaximized();
    switch (event->type()) {
        case QEvent::MouseMove:
            // The cursor changes only while no button is held, and a maximised window, which
            // cannot be resized here, always shows the arrow.
            if (mouse->buttons() == Qt::NoButton) {
                m_pWindow->setCursor(maximised ? Qt::ArrowCursor : CursorFor(hit));
            }
            return false;
        case QEvent::MouseButtonPress:
            // Presses outside the frame go to the window's contents.
            if (hit == SkinHit::None) {
                return false;
            }
            // A right press anywhere on the frame opens the system menu and consumes the event.
            if (mouse->button() == Qt::RightButton) {
                ShowSystemMenu(mouse->globalPosition().toPoint());
                return true;
            }
            // A left press on the caption moves the window even when maximised; a left press on an
            // edge resizes only when the window is not maximised, but either press is consumed.
            // Without a native handle the press passes on.
            if (mouse->button() == Qt::LeftButton && m_pWindow->windowHandle()) {
                if (hit == SkinHit::Caption) {
                    m_pWindow->windowHandle()->startSystemMove();
                } else if (!maximised) {
                    m_pWindow->windowHandle()->startSystemResize(EdgesFor(hit));
                }
                return true;
            }
            return false;
        case QEvent::MouseButtonDblClick:
            // A double-click on the caption runs the maximize command, the same one the maximize
            // button runs.
            if (hit == SkinHit::Caption && mouse->button() == Qt::LeftButton) {
                m_runCommand(Cmd::ID_SKIN_MAXIMIZE);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool CSkinFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Without a skin the filter lets every event pass unchanged.
    if (watched != m_pWindow || !m_skin) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Paint:
            // In full screen the paint event passes on without a frame.
            if (!m_bFullScreen) {
                Paint();
            }
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            Arrange();
            break;
        case QEvent::WindowTitleChange:
            // Only the caption band is repainted: the window's full width by the top border's
            // height.
            m_pWindow->update(QRect(0, 0, m_pWindow->width(), m_skin->Borders().top()));
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Only a true from OnMouse stops the event; otherwise it reaches the window.
            if (!m_bFullScreen && OnMouse(event)) {
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
