/*
 * Builds the address toolbar: an editable combo box whose line edit carries a draggable page icon
 * in its left margin, followed by an optional Go button. The bar runs nothing itself; it turns
 * Return, Go clicks, list picks and drops into signals, and asks the PageInfo callback for the
 * page's address and title. One event filter, installed on the edit, the box, the list view and
 * its viewport, and the icon, routes keys, wheel, mouse and focus events to the editing mark, pick
 * arming and icon dragging. The typed-address list lives in the combo's items, and SetRows marks
 * the completion index stale so CompletionsFor rebuilds it on demand.
 */
#include "address/AddressBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>

#include <climits>
#include <utility>

#include "address/DragTitle.h"
#include "address/TypedAddresses.h"
#include "app/UrlDataSource.h"
#include "language/Translate.h"
#include "platform/Registry.h"
#include "view/UrlHistory.h"

namespace {

// kListHeight is a pixel budget that is divided by the row height to get the visible row count;
// kMaxCandidates caps the suggestions shown for one keystroke.
constexpr int kListHeight = 200;
constexpr int kInitialWidth = 180;
constexpr int kIconMargin = 2;
constexpr int kMaxCandidates = 50;

// The Go button's arrow: normal (bitmap 250) and hot (bitmap 249).
QPixmap GoArrow(bool hot)
{
    QPixmap pixmap(CAddressBar::kIconSize, CAddressBar::kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The arrow fits the 16-pixel square: a shaft from x 2 to 8 between y 6 and 10, then a head
    // from x 8 to 14 with its tip at y 8.
    arrow.moveTo(2, 6);
    arrow.lineTo(8, 6);
    arrow.lineTo(8, 2);
    arrow.lineTo(14, 8);
    arrow.lineTo(8, 14);
    arrow.lineTo(8, 10);
    arrow.lineTo(2, 10);
    arrow.closeSubpath();
    painter.fillPath(arrow, hot ? QColor(0x2e, 0x9e, 0x3a) : QColor(0x3d, 0x7a, 0x45));
    painter.setPen(QPen(hot ? QColor(0x1b, 0x6b, 0x25) : QColor(0x2a, 0x55, 0x30), 1));
    painter.drawPath(arrow);
    return pixmap;
}

QIcon GoIcon()
{
    QIcon icon;
    // The hot arrow goes under QIcon's Active mode, which an auto-raised tool button uses while
    // the mouse is over it.
    icon.addPixmap(GoArrow(false), QIcon::Normal);
    icon.addPixmap(GoArrow(true), QIcon::Active);
    return icon;
}

bool IsCtrl(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ControlModifier);
}

}  // namespace

CAddressEdit::CAddressEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(INT_MAX);
}

CAddressBar::CAddressBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QString::number(kBandId));
    setWindowTitle(Translate(QStringLiteral("Address")));
    setAcceptDrops(true);

    m_pBox = new QComboBox(this);
    m_pBox->setObjectName(QString::number(kBandId));
    m_pBox->setLineEdit(new CAddressEdit(m_pBox));
    // The list is the address list's business, not Return's.
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    m_pBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pBox->setMinimumWidth(kInitialWidth);
    // No completion until EnableAddressAutoComplete: the box's own inline
    // completion would type list entries into the field.
    m_pBox->setCompleter(nullptr);
    // The row height is the font height plus 4, kept at least 1 so the division cannot be by zero.
    // For example, a 16-pixel font gives 20-pixel rows, and 200 / 20 = 10 visible items.
    const int rowHeight = std::max(1, m_pBox->fontMetrics().height() + 4);
    m_pBox->setMaxVisibleItems(std::max(1, kListHeight / rowHeight));
    // On the box itself, the filter only swallows wheel events, so scrolling over the bar never
    // steps through entries.
    m_pBox->installEventFilter(this);
    m_pBox->setAcceptDrops(false);

    QLineEdit* edit = m_pBox->lineEdit();
    edit->installEventFilter(this);
    edit->setAcceptDrops(false);
    // Return is ours alone: an editable combo box would also report it as a
    // pick when the text equals a list entry, and the line would run twice.
    disconnect(edit, &QLineEdit::returnPressed, m_pBox, nullptr);
    connect(edit, &QLineEdit::returnPressed, this,
            [this] { RunEnter(QGuiApplication::keyboardModifiers()); });
    // textEdited fires only for user edits, not for setText, so text set by code never opens
    // completion.
    connect(edit, &QLineEdit::textEdited, this, &CAddressBar::TextEdited);
    // The box also reports an "activation" when the field loses the focus
    // with a list entry's text, and on the wheel and arrow keys; only a click
    // or Return in the drop-down list is a pick. The list view arms the pick,
    // the activation that follows runs it.
    disconnect(edit, &QLineEdit::editingFinished, m_pBox, nullptr);
    m_pListView = m_pBox->view();
    m_pListView->installEventFilter(this);
    m_pListView->viewport()->installEventFilter(this);
    connect(m_pBox, &QComboBox::activated, this, [this](int index) {
        // std::exchange disarms the pick before it is tested, so one click or Return runs at most
        // one pick. An activation with no armed row, or with a different row, is dropped.
        const int picked = std::exchange(m_nPickedRow, -1);
        if (picked < 0 || picked != index) {
            return;
        }
        m_bEditing = false;
        emit EntryPicked(m_pBox->itemText(index));
    });

    // Image 0, the page icon, in the edit field's left margin.
    m_pIcon = new QLabel(edit);
    m_pIcon->setObjectName(QStringLiteral("AddressIcon"));
    m_pIcon->setPixmap(
        style()->standardIcon(QStyle::SP_FileIcon).pixmap(QSize(kIconSize, kIconSize)));
    m_pIcon->setFixedSize(kIconSize, kIconSize);
    m_pIcon->setCursor(Qt::OpenHandCursor);
    m_pIcon->installEventFilter(this);
    // The left margin reserves the 16-pixel icon plus a 2-pixel margin on each side, 20 pixels in
    // all, so the text starts to the right of the icon.
    edit->setTextMargins(kIconSize + 2 * kIconMargin, 0, 0, 0);
    PlaceIcon();

    addWidget(m_pBox);

    m_pGo = new QToolButton(this);
    m_pGo->setObjectName(QString::number(kGoCommand));
    m_pGo->setText(Translate(QStringLiteral("Go")));
    m_pGo->setToolTip(m_pGo->text());
    m_pGo->setIcon(GoIcon());
    m_pGo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pGo->setAutoRaise(true);
    connect(m_pGo, &QToolButton::clicked, this,
            [this] { RunEnter(QGuiApplication::keyboardModifiers()); });
    m_pGoAction = addWidget(m_pGo);
    // Read once: Internet Explorer's own switch for its Go button, compared
    // exactly.
    const QString showGo = CRegistry::Instance().GetString(RegHive::CurrentUser,
                                                           QLatin1String(kInternetExplorerMainKey),
                                                           QStringLiteral("ShowGoButton"));
    // Any value other than exactly "no", an empty string included, keeps the button shown.
    m_pGoAction->setVisible(showGo != QLatin1String("no"));
}

QLineEdit* CAddressBar::Edit() const
{
    return m_pBox->lineEdit();
}

bool CAddressBar::IsGoButtonShown() const
{
    return m_pGoAction->isVisible();
}

QString CAddressBar::Text() const
{
    return m_pBox->currentText();
}

void CAddressBar::SetText(const QString& text)
{
    QLineEdit* edit = m_pBox->lineEdit();
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

void CAddressBar::SetAddressText(const QString& text)
{
    QLineEdit* edit = m_pBox->lineEdit();
    edit->setText(text);
    if (text == QLatin1String("about:blank")) {
        // A blank page's address stays selected, so that typing replaces it
        // (the box selects what is put into it).
        edit->selectAll();
    } else {
        // Dropping the selection and moving the caret to 0 brings the start of a long address into
        // view.
        edit->deselect();
        edit->setCursorPosition(0);
    }
    m_bEditing = false;
}

void CAddressBar::RestorePageAddress()
{
    QString address;
    QString title;
    if (m_pageInfo) {
        m_pageInfo(&address, &title);
    }
    // With no callback, both strings stay empty and the field is cleared.
    SetAddressText(address.isEmpty() ? title : address);
}

void CAddressBar::Focus()
{
    m_pBox->lineEdit()->setFocus(Qt::ShortcutFocusReason);
}

bool CAddressBar::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_pBox || m_pBox->isAncestorOf(focus));
}

void CAddressBar::Cut()
{
    m_pBox->lineEdit()->cut();
}

void CAddressBar::Copy()
{
    m_pBox->lineEdit()->copy();
}

void CAddressBar::Paste()
{
    m_pBox->lineEdit()->paste();
}

QStringList CAddressBar::Rows() const
{
    QStringList rows;
    for (int i = 0; i < m_pBox->count(); ++i) {
        rows.append(m_pBox->itemText(i));
    }
    return rows;
}

void CAddressBar::SetRows(const QStringList& rows)
{
    // Changing the list must not touch what the user is typing.
    QLineEdit* edit = m_pBox->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    // selectionStart is -1 when nothing is selected, which chooses the caret branch below.
    const int selectionStart = edit->selectionStart();
    const int selectionLength = static_cast<int>(edit->selectedText().size());
    // Blocking signals keeps the clear and refill from emitting index or text changes. The earlier
    // blocked state is restored, not simply turned off.
    const bool blocked = m_pBox->blockSignals(true);
    m_pBox->clear();
    m_pBox->addItems(rows);
    // Index -1 leaves no row current, so no entry's text is left in the field before the saved
    // text is put back.
    m_pBox->setCurrentIndex(-1);
    m_pBox->blockSignals(blocked);
    edit->setText(text);
    if (selectionStart >= 0) {
        edit->setSelection(selectionStart, selectionLength);
    } else {
        edit->setCursorPosition(cursor);
    }
    // The completion index is rebuilt on the next query, not here.
    m_bTypedIndexStale = true;
}

void CAddressBar::AddToAddressList(const QString& text)
{
    QStringList rows = Rows();
    ::AddToAddressList(rows, text);
    SetRows(rows);
}

void CAddressBar::RemoveFromAddressList(const QString& text)
{
    QStringList rows = Rows();
    // The comparison ignores case, so "Example.com" also removes "example.com", and every matching
    // row goes.
    rows.removeIf([&](const QString& row) { return row.compare(text, Qt::CaseInsensitive) == 0; });
    SetRows(rows);
}

void CAddressBar::LoadTypedAddresses(const CRegistry& registry)
{
    const std::optional<QStringList> rows = ::LoadTypedAddresses(registry);
    // An empty optional leaves the rows as they are.
    if (rows) {
        SetRows(*rows);
    }
}

void CAddressBar::SaveTypedAddresses(CRegistry& registry) const
{
    ::SaveTypedAddresses(registry, Rows());
}

void CAddressBar::CleanTypedAddresses(CRegistry& registry)
{
    ::CleanTypedAddresses(registry);
    SetRows(QStringList());
}

QMimeData* CAddressBar::MakeDragData() const
{
    QString address;
    QString title;
    if (m_pageInfo) {
        m_pageInfo(&address, &title);
    }
    // The drag carries the box's text, which may have been edited, together with the page title
    // passed through DragTitle.
    return new CUrlDataSource(Text(), DragTitle(title));
}

void CAddressBar::RunEnter(Qt::KeyboardModifiers modifiers)
{
    // The mark is cleared before emitting, so the page that the handler loads can replace the
    // text.
    m_bEditing = false;
    emit ReturnPressed(Text(), modifiers);
}

void CAddressBar::PlaceIcon()
{
    const QLineEdit* edit = m_pBox->lineEdit();
    // The icon is centred vertically: a 24-pixel field gives y = (24 - 16) / 2 = 4, and a field
    // shorter than 16 pixels clamps y to 0.
    m_pIcon->move(kIconMargin, std::max(0, (edit->height() - kIconSize) / 2));
}

void CAddressBar::StartIconDrag()
{
    auto* drag = new QDrag(m_pIcon);
    drag->setMimeData(MakeDragData());
    drag->setPixmap(m_pIcon->pixmap());
    // exec blocks until the drag ends and offers Copy as the default action.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

bool CAddressBar::EditKeyPress(QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    QLineEdit* edit = m_pBox->lineEdit();
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunEnter(modifiers);
            return true;
        case Qt::Key_Escape:
            RestorePageAddress();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Ctrl+Left and Ctrl+Right without Shift use the shared word-start helpers. With Shift
            // held, the line edit's own selection by word runs instead.
            if (IsCtrl(modifiers) && !modifiers.testFlag(Qt::ShiftModifier)) {
                const int from =
                    edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                const QString text = edit->text();
                const int to = key->key() == Qt::Key_Left ? PrevWordStart(text, from)
                                                          : NextWordStart(text, from);
                edit->deselect();
                edit->setCursorPosition(to);
                m_bEditing = false;
                return true;
            }
            break;
        default:
            break;
    }
    // Other keys fall through to the line edit. A key without Ctrl marks the user as typing, while
    // Ctrl shortcuts clear the mark.
    m_bEditing = !IsCtrl(modifiers);
    return false;
}

bool CAddressBar::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* edit = m_pBox->lineEdit();
    if (watched == edit) {
        switch (event->type()) {
            case QEvent::KeyPress:
                return EditKeyPress(static_cast<QKeyEvent*>(event));
            case QEvent::FocusOut:
                m_bEditing = false;
                break;
            case QEvent::Resize:
                PlaceIcon();
                break;
            case QEvent::Wheel:
                // Wheel events over the field are swallowed so they cannot change the entry.
                return true;
            default:
                break;
        }
    } else if (m_pListView && watched == m_pListView->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_pListView->indexAt(mouse->position().toPoint());
            // A release outside any row, or with a button other than the left one, stores -1. The
            // activation the box emits next compares its index with this row.
            m_nPickedRow = mouse->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
        }
    } else if (m_pListView && watched == m_pListView) {
        // The list takes Return already as a shortcut override.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The current row is the one that Return is about to activate.
                const QModelIndex index = m_pListView->currentIndex();
                m_nPickedRow = index.isValid() ? index.row() : -1;
            }
        }
    } else if (watched == m_pBox) {
        if (event->type() == QEvent::Wheel) {
            return true;
        }
    } else if (watched == m_pIcon) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A left press is consumed so the label never sees it; other buttons disarm the drag
            // and pass on.
            m_bDragArmed = mouse->button() == Qt::LeftButton;
            m_dragStart = mouse->position().toPoint();
            return m_bDragArmed;
        }
        if (event->type() == QEvent::MouseMove && m_bDragArmed) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The drag starts once the pointer has moved the platform's drag distance, measured as
            // a Manhattan distance: 3 right and 2 down counts as 5.
            if ((mouse->position().toPoint() - m_dragStart).manhattanLength() >=
                QApplication::startDragDistance()) {
                m_bDragArmed = false;
                StartIconDrag();
            }
            // While armed, moves are consumed whether or not a drag has started.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_bDragArmed = false;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void CAddressBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (CanDropAddress(event->mimeData())) {
        // The bar always asks for a copy, whatever actions the source offers.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CAddressBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (CanDropAddress(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CAddressBar::dropEvent(QDropEvent* event)
{
    const QString url = DroppedAddress(event->mimeData());
    // A drop that passes the check but yields no address is still accepted, yet it emits nothing.
    if (!CanDropAddress(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!url.isEmpty()) {
        emit OpenUrlRequested(url);
    }
}

// --- Completion --------------------------------------------------------------

void CAddressBar::EnableAddressAutoComplete(CUrlHistory* history)
{
    // The history is set again on every call, even after the completers exist, and a history that
    // is not available counts as none.
    m_candidates.SetHistory(history && history->IsAvailable() ? history : nullptr);
    if (m_pUrlCompleter) {
        return;
    }
    m_pCandidates = new QStringListModel(this);
    m_pUrlCompleter = new QCompleter(m_pCandidates, this);
    // UnfilteredPopupCompletion shows the model's list as it is, because CompletionsFor has
    // already filtered it.
    m_pUrlCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_pUrlCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pUrlCompleter->setMaxVisibleItems(m_pBox->maxVisibleItems());

    m_pFiles = new QFileSystemModel(this);
    m_pFiles->setRootPath(QString());
    m_pFiles->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    m_pFileCompleter = new QCompleter(m_pFiles, this);
    m_pFileCompleter->setCompletionMode(QCompleter::PopupCompletion);
    // Paths complete case-sensitively, unlike addresses.
    m_pFileCompleter->setCaseSensitivity(Qt::CaseSensitive);
}

QCompleter* CAddressBar::Completer() const
{
    return m_pBox->lineEdit()->completer();
}

QStringList CAddressBar::CompletionsFor(const QString& text)
{
    // SetRows only raises the flag, so any number of row changes cost a single index build at the
    // next keystroke.
    if (m_bTypedIndexStale) {
        m_candidates.SetTyped(Rows());
        m_bTypedIndexStale = false;
    }
    return m_candidates.For(text, kMaxCandidates);
}

void CAddressBar::TextEdited(const QString& text)
{
    if (!m_pUrlCompleter) {
        return;
    }
    QLineEdit* edit = m_pBox->lineEdit();
    // Text starting with "/" switches to the file completer once. From then on, the line edit
    // drives that completer as the user types.
    if (text.startsWith(u'/')) {
        if (edit->completer() != m_pFileCompleter) {
            edit->setCompleter(m_pFileCompleter);
            m_pFileCompleter->setCompletionPrefix(text);
            m_pFileCompleter->complete();
        }
        return;
    }
    if (edit->completer() != m_pUrlCompleter) {
        edit->setCompleter(m_pUrlCompleter);
    }
    const QStringList candidates = CompletionsFor(text);
    m_pCandidates->setStringList(candidates);
    // An empty list hides the popup; otherwise it would keep showing the previous keystroke's
    // suggestions.
    if (candidates.isEmpty()) {
        m_pUrlCompleter->popup()->hide();
    } else {
        m_pUrlCompleter->complete();
    }
}
