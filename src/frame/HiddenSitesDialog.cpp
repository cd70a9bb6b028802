/*
 * Lists hidden sites in a two-column, single-selection tree and lets the user show one again, or
 * white-list it and then show it, through callbacks the caller passes in. m_sites and the tree's
 * top-level items are kept in step, row for row, so a row index is also an index into m_sites.
 * Every removal goes through RemoveRow, which drops both and then selects a neighbouring row.
 * ShowSelected removes the row before it calls out, and RemoveSite matches only by view pointer.
 */
#include "frame/HiddenSitesDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

// The sites are copied into m_sites in the order given, and one item is created per site in that
// same order.
CHiddenSitesDialog::CHiddenSitesDialog(const QList<CHiddenSite>& sites, SiteAction show,
                                       SiteAction whiteList, QWidget* parent)
    : QDialog(parent), m_sites(sites), m_show(std::move(show)), m_whiteList(std::move(whiteList))
{
    setWindowTitle(Translate(QStringLiteral("Hidden Sites")));

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("sites"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setHeaderLabels(
        {Translate(QStringLiteral("Title")), Translate(QStringLiteral("Address"))});
    m_pList->header()->setStretchLastSection(false);
    m_pList->setColumnWidth(0, 200);
    m_pList->setColumnWidth(1, 300);
    m_pList->setMinimumWidth(520);
    for (const CHiddenSite& site : m_sites) {
        // Titles and addresses come from pages: item texts are plain text
        // (no tooltips, which Qt may take as rich text).
        new QTreeWidgetItem(m_pList, {site.title, site.address});
    }
    // Selecting the first row lets Show work without a click. An empty list is left with no
    // selection, so Show only warns.
    if (m_pList->topLevelItemCount() > 0) {
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    }
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSelected(false); });

    auto* buttons = new QVBoxLayout;
    // Auto-default is turned off so that only the Show button, made default below, answers the
    // Enter key.
    const auto addButton = [&](const char* id, const QString& text) {
        auto* button = new QPushButton(Translate(text), this);
        button->setObjectName(QLatin1String(id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* showButton = addButton("5", QStringLiteral("&Show"));
    showButton->setDefault(true);
    connect(showButton, &QPushButton::clicked, this, [this] { ShowSelected(false); });
    QPushButton* whiteListButton = addButton("4", QStringLiteral("Add to &White List"));
    // With no white-list callback the button is disabled. ShowSelected also checks, so a call made
    // any other way does nothing.
    whiteListButton->setEnabled(bool(m_whiteList));
    connect(whiteListButton, &QPushButton::clicked, this, [this] { ShowSelected(true); });
    QPushButton* helpButton = addButton("3", QStringLiteral("&Help"));
    connect(helpButton, &QPushButton::clicked, this,
            [] { OpenHelpTopic(QStringLiteral("hiddensites.htm")); });
    // The stretch pushes Close to the bottom of the button column.
    buttons->addStretch(1);
    QPushButton* closeButton = addButton("1", QStringLiteral("&Close"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
}

int CHiddenSitesDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    // Single selection means at most one selected item, and its top-level index is the row in
    // m_sites.
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.first());
}

void CHiddenSitesDialog::ShowSelected(bool whiteList)
{
    if (whiteList && !m_whiteList) {
        return;
    }
    const int row = SelectedRow();
    // The bounds check covers both no selection (-1) and a tree that has fallen out of step with
    // m_sites.
    if (row < 0 || row >= m_sites.size()) {
        CPrompter::Current().Message(QStringLiteral("Please select a site!"), PromptButtons::Ok,
                                     PromptIcon::Warning);
        return;
    }
    // The row goes first: showing the site may make the frame call
    // RemoveSite for it, which must not take another row.
    const CHiddenSite site = m_sites.at(row);
    // The site was copied above because RemoveRow erases its entry from m_sites. The callbacks get
    // that copy.
    RemoveRow(row);
    // White-listing runs before showing, so the address is already listed when the site becomes
    // visible.
    if (whiteList) {
        m_whiteList(site);
    }
    if (m_show) {
        m_show(site);
    }
}

void CHiddenSitesDialog::RemoveSite(const CCorvaneView* view)
{
    // A linear search removes only the first row with this view. An unknown view changes nothing.
    for (int row = 0; row < m_sites.size(); ++row) {
        if (m_sites.at(row).view == view) {
            RemoveRow(row);
            return;
        }
    }
}

void CHiddenSitesDialog::RemoveRow(int row)
{
    // The selection is read before removal, because every later index shifts down by one
    // afterwards.
    const int selected = SelectedRow();
    m_sites.removeAt(row);
    delete m_pList->takeTopLevelItem(row);
    const int count = m_pList->topLevelItemCount();
    // Once the last row is gone, nothing is left to select.
    if (count == 0) {
        return;
    }
    // The removed row was selected: the row now at its place, or the last.
    // Another row keeps its selection.
    int next = selected;
    // With rows 0–4: if row 2 is selected and removed, the count becomes 4 and next is min(2,3)=2,
    // the old row 3. If row 4 is selected and removed, next is min(4,3)=3. If row 3 is selected
    // and row 1 is removed, next is 2, which is the same site.
    if (selected == row || selected < 0) {
        next = std::min(row, count - 1);
    } else if (selected > row) {
        next = selected - 1;
    }
    m_pList->setCurrentItem(m_pList->topLevelItem(next));
}
