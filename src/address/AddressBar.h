#pragma once

// The address bar (band 59429): an editable box with the drop-down list of
// typed addresses, the page icon at the left of the edit field (drag it to
// take the page's address along) and the Go button (35072).
//
// The bar owns no navigation. Return in the box and the Go button are
// reported with the box's text and the modifiers held (the frame runs it as
// its Enter command); a pick from the list, a dropped address and Escape's
// page address come from the frame's side through the signals and the page
// information callback below.
//
// The editing mark says the user is typing: while it is set, a newly loaded
// page does not replace the text. Keys without Ctrl set it; Return, Ctrl keys,
// the word moves, losing the focus and SetAddressText clear it. Up, Down,
// Page Up and Page Down step through the list's entries as in any combo box
// (the entry's text goes into the field; nothing runs), and so set the mark.

#include <QLineEdit>
#include <QStringList>
#include <QToolBar>

#include <functional>

#include "address/AddressCompletion.h"

class CRegistry;
class CUrlHistory;
class QAbstractItemView;
class QAction;
class QMimeData;
class QComboBox;
class QCompleter;
class QFileSystemModel;
class QLabel;
class QStringListModel;
class QToolButton;

// The box's edit field: no length limit (Qt's default is 32767 characters).
class CAddressEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CAddressEdit(QWidget* parent = nullptr);
};

class CAddressBar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int kBandId = 59429;
    static constexpr int kGoCommand = 35072;
    static constexpr int kIconSize = 16;

    explicit CAddressBar(QWidget* parent = nullptr);

    QString Text() const;
    // Sets the text with the caret at its end, scrolled into view (the text
    // the command runner writes back).
    void SetText(const QString& text);
    // Shows an address: unless it is "about:blank", the caret goes to 0 with
    // nothing selected and the start in view; the editing mark is cleared.
    void SetAddressText(const QString& text);
    QComboBox* Box() const { return m_pBox; }
    QLineEdit* Edit() const;
    QLabel* IconLabel() const { return m_pIcon; }
    QToolButton* GoButton() const { return m_pGo; }
    // Whether the Go button is part of the bar ("ShowGoButton" was not "no").
    bool IsGoButtonShown() const;

    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }

    // The page of the active site: its address and title (Escape, drags).
    using PageInfo = std::function<void(QString* address, QString* title)>;
    void SetPageInfo(PageInfo info) { m_pageInfo = std::move(info); }
    // Escape (command 2 with the focus in the box): the page's address, or its
    // title when the address is empty.
    void RestorePageAddress();

    // Alt+D and F6 (32987).
    void Focus();
    bool HasFocus() const;
    // Cut, copy and paste of the edit field (57635, 57634, 57637).
    void Cut();
    void Copy();
    void Paste();

    // The typed-address list, newest first.
    QStringList Rows() const;
    void SetRows(const QStringList& rows);
    // Removes every row equal to `text` without regard to case and puts it on
    // top; empty text changes nothing.
    void AddToAddressList(const QString& text);
    void RemoveFromAddressList(const QString& text);
    // The list from and to the registry's TypedURLs key (a missing key leaves
    // the list as it is; one that cannot be written saves nothing).
    void LoadTypedAddresses(const CRegistry& registry);
    void SaveTypedAddresses(CRegistry& registry) const;
    // Deletes url1, url2, ... up to the first gap and empties the list.
    void CleanTypedAddresses(CRegistry& registry);

    // Completion while typing: typed addresses and the history (by prefix,
    // also past "scheme://" and "www."), local paths for text starting with
    // "/". `history` may be null. A pick only fills the box.
    void EnableAddressAutoComplete(CUrlHistory* history);
    QCompleter* Completer() const;
    // The candidates the completer shows for `text` (tests, benchmarks).
    QStringList CompletionsFor(const QString& text);

    // The drag data of the page icon: the box's text and the page title.
    QMimeData* MakeDragData() const;

signals:
    void ReturnPressed(const QString& text, Qt::KeyboardModifiers modifiers);
    // An entry picked from the drop-down list (the runner's RunPickedEntry).
    void EntryPicked(const QString& text);
    // An address dropped on the bar (OpenUrl).
    void OpenUrlRequested(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool EditKeyPress(QKeyEvent* key);
    void RunEnter(Qt::KeyboardModifiers modifiers);
    void StartIconDrag();
    void TextEdited(const QString& text);
    void PlaceIcon();

    QComboBox* m_pBox = nullptr;
    QAbstractItemView* m_pListView = nullptr;
    QLabel* m_pIcon = nullptr;
    QToolButton* m_pGo = nullptr;
    QAction* m_pGoAction = nullptr;
    bool m_bEditing = false;
    // The drop-down list row a click or Return just picked, or -1.
    int m_nPickedRow = -1;
    PageInfo m_pageInfo;
    QPoint m_dragStart;
    bool m_bDragArmed = false;

    // Completion: the typed addresses are indexed again after the list
    // changed; the history answers each keystroke itself.
    CAddressCandidates m_candidates;
    QCompleter* m_pUrlCompleter = nullptr;
    QCompleter* m_pFileCompleter = nullptr;
    QStringListModel* m_pCandidates = nullptr;
    QFileSystemModel* m_pFiles = nullptr;
    bool m_bTypedIndexStale = true;
};
