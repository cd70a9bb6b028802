/*
 * Builds the quick-search toolbar and ties it to the command map. The constructor registers the
 * bar's commands, lays out the engine button and arrow, the editable history box and three command
 * buttons, and adds an Enter hook to the command runner. A search takes the box text without one
 * leading slash, adds it to the shared search history, refills the list and passes the current
 * engine path to the runner's quick-search handler. Text starting with a slash instead drives
 * find-as-you-type, one find at a time through m_bFinding and m_strNextFind. Callbacks that
 * outlive a call hold QPointers, so a destroyed bar or view is skipped.
 */
#include "address/quicksearch/QuickSearchBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include <utility>

#include "address/CommandRunner.h"
#include "address/quicksearch/SearchEngine.h"
#include "address/quicksearch/SearchHistory.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/QuickSearchMenu.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/scripts/PageFind.h"

namespace {
// This is the bar's minimum size, and the box can stretch beyond it.
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 26;
// The grey of the placeholder cue.
const QColor kCueColour(0x7F, 0x7F, 0x7F);

// The bar's images: one strip of 20x20 buttons (Search, Highlight, Find),
// magenta transparent.
QList<QPixmap> ButtonImages(const QString& file)
{
    QList<QPixmap> images;
    // A missing or unreadable file gives a null pixmap and no images. The buttons then keep their
    // action's own icon.
    QPixmap strip(GetProgramFolder() + file);
    if (strip.isNull()) {
        return images;
    }
    strip.setMask(strip.createMaskFromColor(QColor(0xFF, 0x00, 0xFF), Qt::MaskInColor));
    const int size = CQuickSearchBar::kButtonSize;
    // Cuts whole cells from left to right. A strip 65 pixels wide gives cells at x = 0, 20 and 40,
    // and its last 5 pixels are dropped.
    for (int x = 0; x + size <= strip.width(); x += size) {
        images.append(strip.copy(x, 0, size, qMin(size, strip.height())));
    }
    return images;
}

QIcon ButtonIcon(const QList<QPixmap>& normal, const QList<QPixmap>& hot, int index)
{
    QIcon icon;
    // An index past either list is skipped. When both lists are too short, the icon stays null and
    // the caller keeps the action's icon.
    if (index < normal.size()) {
        icon.addPixmap(normal.at(index), QIcon::Normal);
    }
    if (index < hot.size()) {
        icon.addPixmap(hot.at(index), QIcon::Active);
    }
    return icon;
}
}  // namespace

CQuickSearchBar::CQuickSearchBar(CCommandMap& commands, CCommandRunner& runner, QWidget* parent)
    : QToolBar(parent), m_commands(commands), m_runner(runner)
{
    setObjectName(QStringLiteral("quickSearchBar"));
    setWindowTitle(Translate(QStringLiteral("Quick Search")));
    setMinimumSize(kBarWidth, kBarHeight);
    setIconSize(QSize(kButtonSize, kButtonSize));
    // Registration comes before the buttons are built, because each button takes its action from
    // the command map by id.
    RegisterCommands();

    auto* body = new QWidget(this);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pEngineButton = new QToolButton(body);
    m_pEngineButton->setObjectName(QStringLiteral("engineButton"));
    m_pEngineButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pEngineButton->setAutoRaise(true);
    const QString engineIcon = GetProgramFolder() + QStringLiteral("qseg.ico");
    // The icon file is optional. Without it the button shows only the engine name.
    if (QFileInfo::exists(engineIcon)) {
        m_pEngineButton->setIcon(QIcon(engineIcon));
        m_pEngineButton->setIconSize(QSize(16, 16));
    }
    m_pEngineArrow = new QToolButton(body);
    m_pEngineArrow->setObjectName(QStringLiteral("engineArrow"));
    m_pEngineArrow->setArrowType(Qt::DownArrow);
    m_pEngineArrow->setAutoRaise(true);
    m_pEngineArrow->setFixedWidth(12);
    // The name and the arrow both open the engine menu through the Engine List command rather than
    // directly.
    for (QToolButton* button : {m_pEngineButton, m_pEngineArrow}) {
        connect(button, &QToolButton::clicked, this,
                [this] { m_commands.Execute(Cmd::ID_ENGINE_LIST); });
    }
    layout->addWidget(m_pEngineButton);
    layout->addWidget(m_pEngineArrow);

    m_pBox = new QComboBox(body);
    m_pBox->setObjectName(QStringLiteral("quickSearchBox"));
    m_pBox->setEditable(true);
    // With NoInsert, typed text is not added to the list. The list holds only what
    // RefreshHistoryList puts there.
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    m_pBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pBox->setMinimumWidth(60);
    QLineEdit* edit = m_pBox->lineEdit();
    QPalette palette = edit->palette();
    // The cue is shown as placeholder text in this grey.
    palette.setColor(QPalette::PlaceholderText, kCueColour);
    edit->setPalette(palette);
    // This filter drives the cue on focus changes, Return, and find-as-you-type on key release.
    edit->installEventFilter(this);
    // Return runs the Enter command (in eventFilter); the box itself would
    // also report it as a pick of a list entry with the same text.
    disconnect(edit, &QLineEdit::returnPressed, m_pBox, nullptr);
    // textChanged is an optional public callback, so it may be unset.
    connect(m_pBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (textChanged) {
            textChanged(text);
        }
    });
    layout->addWidget(m_pBox, 1);

    const QList<QPixmap> normal = ButtonImages(QStringLiteral("qstb.bmp"));
    const QList<QPixmap> hot = ButtonImages(QStringLiteral("qstb_h.bmp"));
    // Each row ties a command id to a cell of the image strip and to an object name.
    const struct
    {
        int id;
        int image;
        const char* name;
    } buttons[] = {
        {Cmd::ID_QUICK_SEARCH, 0, "searchButton"},
        {Cmd::ID_HIGHLIGHT_KEYWORDS, 1, "highlightButton"},
        {Cmd::ID_FIND_IN_PAGE, 2, "findButton"},
    };
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(body);
        button->setObjectName(QLatin1String(entry.name));
        button->setAutoRaise(true);
        // The button shows and triggers the registered action. A loaded image then replaces its
        // icon and hides its text.
        button->setDefaultAction(m_commands.Action(entry.id));
        const QIcon icon = ButtonIcon(normal, hot, entry.image);
        if (!icon.isNull()) {
            button->setIcon(icon);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        if (entry.id == Cmd::ID_FIND_IN_PAGE) {
            // Its drop-down holds the find options.
            m_pFindMenu = new QMenu(button);
            m_pFindMenu->setObjectName(QStringLiteral("findOptionsMenu"));
            // Options that are not registered are skipped rather than added as null actions.
            for (int option :
                 {Cmd::ID_FIND_WHOLE_WORD, Cmd::ID_FIND_MATCH_CASE, Cmd::ID_FIND_BACKWARD}) {
                if (QAction* action = m_commands.Action(option)) {
                    m_pFindMenu->addAction(action);
                }
            }
            // Refreshes the options' checked state just before the menu opens.
            connect(m_pFindMenu, &QMenu::aboutToShow, this,
                    [this] { m_commands.UpdateCommands(); });
            button->setMenu(m_pFindMenu);
            // A click on the button itself runs Find, and the options sit on its arrow.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        layout->addWidget(button);
    }
    addWidget(body);

    m_pEngineMenu = new CQuickSearchMenu(this);
    // A chosen engine file becomes the current engine, and a chosen command runs through the
    // command map.
    connect(m_pEngineMenu, &CShellMenu::ItemChosen, this,
            [this](const QString& path) { SelectEngine(path); });
    connect(m_pEngineMenu, &CShellMenu::CommandChosen, this,
            [this](int id) { m_commands.Execute(id); });

    // The runner keeps the hook, so it holds a QPointer and answers false once the bar is
    // destroyed.
    QPointer<CQuickSearchBar> self(this);
    m_runner.Handlers().quickSearchEnterHooks.push_back(
        [self] { return self && self->TakeEnter(); });
    // Fills the list from the history at once.
    RefreshHistoryList();
}

void CQuickSearchBar::RegisterCommands()
{
    CCommandMap& c = m_commands;
    c.Register(Cmd::ID_QUICK_SEARCH, Translate(QStringLiteral("Search")), [this] { Search(); });
    c.Register(
        Cmd::ID_HIGHLIGHT_KEYWORDS, Translate(QStringLiteral("Highlight")),
        [this] { ToggleHighlight(); },
        [this](CCommandState& state) {
            const CCorvaneView* view = ActiveView();
            // Checked while the active view records highlighted keywords. With no view, it is
            // unchecked.
            state.checked = view && !view->m_strHighlighted.isEmpty();
        });
    c.Register(Cmd::ID_FIND_IN_PAGE, Translate(QStringLiteral("Find")), [this] { FindInPage(); });
    c.Register(Cmd::ID_FOCUS_QUICK_SEARCH, Translate(QStringLiteral("Quick Search")), [this] {
        // Focus first, then select all, so typing replaces the old keyword.
        m_pBox->setFocus(Qt::ShortcutFocusReason);
        m_pBox->lineEdit()->selectAll();
    });
    c.Register(Cmd::ID_ENGINE_LIST, Translate(QStringLiteral("Engine List")),
               [this] { ShowEngineMenu(); });
    c.Register(Cmd::ID_CLEAN_SEARCH_HISTORY,
               Translate(QStringLiteral("Clean Quick-Search History")), [this] {
                   CSearchHistory::Instance().Clean();
                   // The list is refilled because the history was just cleaned.
                   RefreshHistoryList();
               });
    c.Register(Cmd::ID_FIND_MORE_ENGINES, Translate(QStringLiteral("Find more search engines...")),
               [this] {
                   m_runner.Host().OpenUrl(EngineDownloadLocation() +
                                           QStringLiteral("/search-engines.htm"));
               });
}

void CQuickSearchBar::SelectFirstEngine()
{
    // This step may copy the old order file and do the one-time engine swap. It is empty when the
    // folder has no file.
    const QString first = InitialEnginePath();
    if (!first.isEmpty()) {
        SelectEngine(first);
    }
}

bool CQuickSearchBar::SelectEngine(const QString& path)
{
    const QString resolved = ResolveEnginePath(path);
    // An empty name is refused before the file test. A resolved path that is not an existing file
    // leaves the current engine as it was.
    if (path.isEmpty() || !QFileInfo(resolved).isFile()) {
        return false;
    }
    m_strEngine = resolved;
    m_pEngineButton->setText(EngineDisplayName(resolved));
    m_pEngineButton->adjustSize();
    // AutoSearchAtSelect defaults to 1. The search runs through the command, so it reaches the
    // same Search handler as the button.
    if (GetInt(QStringLiteral("AutoSearchAtSelect"), 1) == 1 && !GetKeyword().isEmpty()) {
        m_commands.Execute(Cmd::ID_QUICK_SEARCH);
    }
    return true;
}

QString CQuickSearchBar::GetKeyword() const
{
    QString text = m_pBox->currentText();
    // Only one slash is removed, so "//x" gives "/x".
    if (text.startsWith(QLatin1Char('/'))) {
        text.remove(0, 1);
    }
    return text;
}

void CQuickSearchBar::SetCue(const QString& text)
{
    m_strCue = text;
    // The cue shows only while the box lacks focus. Later focus changes are handled in
    // eventFilter.
    ShowCue(!m_pBox->lineEdit()->hasFocus());
}

void CQuickSearchBar::ShowCue(bool show)
{
    m_pBox->lineEdit()->setPlaceholderText(show ? m_strCue : QString());
}

void CQuickSearchBar::Search()
{
    const QString keyword = GetKeyword();
    // The keyword is added before the search runs, so it stays in the history even when the search
    // itself is refused.
    CSearchHistory::Instance().Add(keyword);
    RefreshHistoryList();
    // The engine path is passed as held, which is empty if no engine was selected.
    m_runner.QuickSearchHandler().QuickSearch(m_strEngine, keyword);
}

bool CQuickSearchBar::TakeEnter()
{
    // Focus on either the combo or its line edit counts. Otherwise the key is not taken.
    if (!m_pBox->hasFocus() && !m_pBox->lineEdit()->hasFocus()) {
        return false;
    }
    Search();
    return true;
}

void CQuickSearchBar::RefreshHistoryList()
{
    // The list changes under the text being typed: the text stays.
    const QString text = m_pBox->currentText();
    // Blocking the combo's signals stops clearing and refilling from firing editTextChanged and,
    // through it, the textChanged callback.
    const QSignalBlocker block(m_pBox);
    m_pBox->clear();
    m_pBox->addItems(CSearchHistory::Instance().Entries());
    // Index -1 keeps a history entry from being selected in place of the typed text.
    m_pBox->setCurrentIndex(-1);
    m_pBox->setEditText(text);
}

CCorvaneView* CQuickSearchBar::ActiveView() const
{
    return qobject_cast<CCorvaneView*>(m_runner.Host().ActiveSite());
}

void CQuickSearchBar::ShowEngineMenu()
{
    if (!m_pEngineMenu->PrepareToShow()) {
        return;
    }
    m_pEngineMenu->TrackFolderMenu(
        m_pEngineButton->mapToGlobal(QPoint(0, m_pEngineButton->height())));
}

void CQuickSearchBar::ToggleHighlight()
{
    // The highlight finishes later through a callback, and the view may close before then.
    QPointer<CCorvaneView> view = ActiveView();
    if (!view) {
        // With no view, the Highlight state is refreshed so the button shows unchecked.
        m_commands.UpdateCommands();
        return;
    }
    const QString record = view->m_strHighlighted;
    // Nothing highlighted: the keyword is; else the highlighting goes.
    const QString keywords = record.isEmpty() ? GetKeyword() : QString();
    QPointer<CQuickSearchBar> self(this);
    // The old record goes in so the previous highlighting can be removed. The callback stores the
    // new record on the view, if it still exists, and refreshes the check state.
    HighlightKeywords(view->Control(), keywords, record, [self, view](const QString& newRecord) {
        if (view) {
            view->m_strHighlighted = newRecord;
        }
        if (self) {
            self->m_commands.UpdateCommands();
        }
    });
}

void CQuickSearchBar::FindInPage()
{
    if (CCorvaneView* view = ActiveView()) {
        ::FindInPage(view->Control(), GetKeyword(), QString());
    }
}

void CQuickSearchBar::FindAsTyped(const QString& text)
{
    // While a find is running, only the newest text is kept. Typing "/a", "/ab" and "/abc" during
    // one find runs just "/abc" next.
    if (m_bFinding) {
        m_strNextFind = text;
        return;
    }
    CCorvaneView* view = ActiveView();
    if (!view) {
        return;
    }
    m_bFinding = true;
    QPointer<CQuickSearchBar> self(this);
    ::FindInPage(view->Control(), text, QStringLiteral("AutoSearch"), [self] {
        if (!self) {
            return;
        }
        self->m_bFinding = false;
        // exchange empties the queue before the next find starts, so that find can queue text
        // again.
        const QString next = std::exchange(self->m_strNextFind, QString());
        if (!next.isEmpty()) {
            self->FindAsTyped(next);
        }
    });
}

bool CQuickSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBox->lineEdit()) {
        switch (event->type()) {
            case QEvent::FocusIn:
                // Hides the cue while the box has focus.
                ShowCue(false);
                break;
            case QEvent::FocusOut:
                ShowCue(true);
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Return and keypad Enter both run the Enter command and are consumed, so the
                // combo never sees them.
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    m_commands.Execute(Cmd::ID_ENTER);
                    return true;
                }
                break;
            }
            case QEvent::KeyRelease: {
                // "/words" finds in the page as they are typed.
                const QString text = m_pBox->currentText();
                // A lone slash is not searched. On key release, the box text already includes the
                // key just typed.
                if (text.startsWith(QLatin1Char('/')) && text.size() > 1) {
                    FindAsTyped(text);
                }
                break;
            }
            default:
                break;
        }
    }
    // Every event except Return and Enter also passes on to the base filter.
    return QToolBar::eventFilter(watched, event);
}
