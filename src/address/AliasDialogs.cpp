/*
 * Builds the alias dialog, the site-name list dialog and the assign dialog as Qt widgets over the
 * models of AliasModels.h, with small helpers for buttons, edits, the two-column list and the
 * layout. Each list-dialog button handler passes the edit fields and the selected list row to its
 * model. If the model returns a message, the handler shows it through the current prompter and
 * stops. Otherwise it refills the list from the model's rows, reselects the row the model reports
 * and clears the fields, so after each Fill list row i is model row i. Closing applies the model
 * to the table before the dialog ends, and an Open stores its text, closes the same way and only
 * then hands that text to its callback.
 */
#include "address/AliasDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

#include <climits>

namespace {

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    // With auto-default off, giving a button focus does not make it the button that Enter presses;
    // only the assign dialog's OK is made default on purpose.
    auto* button = new QPushButton(Translate(QLatin1String(text)), parent);
    // The numeric id, as text, becomes the object name, so the widget can be found with findChild
    // by that string.
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // Lifts QLineEdit's default length limit so long addresses and command lines are not cut off.
    edit->setMaxLength(INT_MAX);
    return edit;
}

QTreeWidget* MakeList(QWidget* parent, int id, const char* first, int firstWidth,
                      const char* second, int secondWidth)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::number(id));
    // Every row is top-level, so no expand decoration is needed. Extended selection lets Remove
    // take several rows in one go.
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({Translate(QLatin1String(first)), Translate(QLatin1String(second))});
    list->setColumnWidth(0, firstWidth);
    list->setColumnWidth(1, secondWidth);
    // Keeps at least 200 pixels of the second column visible beside the first.
    list->setMinimumWidth(firstWidth + 200);
    return list;
}

int SelectedRowOf(const QTreeWidget* list)
{
    // Prefers the current item when it is also selected, so with several rows selected the last
    // clicked one wins. Otherwise it takes the first of selectedItems, or returns -1 when nothing
    // is selected; the models answer -1 with their select-an-entry message.
    QTreeWidgetItem* current = list->currentItem();
    if (current && current->isSelected()) {
        return list->indexOfTopLevelItem(current);
    }
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

QList<int> SelectedRowsOf(const QTreeWidget* list)
{
    QList<int> rows;
    // Rows come in selection order and may be unsorted; RemoveRows sorts them and drops
    // duplicates.
    for (QTreeWidgetItem* item : list->selectedItems()) {
        rows.append(list->indexOfTopLevelItem(item));
    }
    return rows;
}

void SelectListRow(QTreeWidget* list, int row)
{
    // Clearing first leaves only the given row selected. A row out of range, such as -1 from
    // Selected after a Remove, gets no item from topLevelItem and leaves nothing selected.
    list->clearSelection();
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        list->setCurrentItem(item);
        item->setSelected(true);
        list->scrollToItem(item);
    }
}

bool ShowMessage(const QString& message)
{
    // An empty message means the model operation went through. In that case it returns false so
    // the caller continues; otherwise it shows a warning and returns true so the caller stops.
    if (message.isEmpty()) {
        return false;
    }
    CPrompter::Current().Message(message, PromptButtons::Ok, PromptIcon::Warning);
    return true;
}

// Two labelled edit fields under a list, buttons on the right.
void LayOut(QDialog* dialog, QTreeWidget* list, const char* firstLabel, QLineEdit* first,
            const char* secondLabel, QLineEdit* second, const QList<QPushButton*>& buttons)
{
    // Labels and edits go in a two-row grid beneath the list. The list takes the left column's
    // stretch, and the trailing stretch keeps the buttons at the top of the right column.
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(Translate(QLatin1String(firstLabel)), dialog), 0, 0);
    fields->addWidget(first, 0, 1);
    fields->addWidget(new QLabel(Translate(QLatin1String(secondLabel)), dialog), 1, 0);
    fields->addWidget(second, 1, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(list, 1);
    left->addLayout(fields);
    auto* right = new QVBoxLayout;
    for (QPushButton* button : buttons) {
        right->addWidget(button);
    }
    right->addStretch(1);
    // Constructing the layout with the dialog as parent installs it as the dialog's layout, which
    // reparents the nested layouts and widgets to the dialog.
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

}  // namespace

QString SiteNamePrefillAddress(const QString& pageUrl)
{
    return SiteNameAddress(pageUrl);
}

QString SiteNamePrefillName(const QString& pageUrl)
{
    // The name is derived from the prefill address rather than from the raw page URL, so the two
    // prefills always agree with each other.
    return SuggestAlias(SiteNamePrefillAddress(pageUrl));
}

// --- Alias dialog (211) ------------------------------------------------------

CAliasDialog::CAliasDialog(CAliasTable& table, const QString& fullText,
                           std::function<void(const QString&)> runCommandLines, QWidget* parent)
    : QDialog(parent),
      m_table(table),
      m_model(table.Aliases()),
      m_runCommandLines(std::move(runCommandLines))
{
    setObjectName(QStringLiteral("211"));
    setWindowTitle(Translate(QStringLiteral("Alias Definitions")));
    m_pList = MakeList(this, 1065, "Alias", 80, "URL or Command in Full", 500);
    m_pAlias = MakeEdit(this, 1066);
    m_pFullText = MakeEdit(this, 1067);
    QPushButton* add = MakeButton(this, 1014, "&Add");
    QPushButton* remove = MakeButton(this, 1015, "&Remove");
    QPushButton* suggest = MakeButton(this, 1016, "&Suggest alias");
    QPushButton* change = MakeButton(this, 1017, "&Change");
    QPushButton* open = MakeButton(this, 1018, "&Open");
    QPushButton* help = MakeButton(this, 1113, "&Help");
    QPushButton* close = MakeButton(this, 1, "Close");
    // Buttons stack top to bottom in the order of this list.
    LayOut(this, m_pList, "Alias:", m_pAlias, "URL or Command in Full:", m_pFullText,
           {add, remove, suggest, change, open, help, close});

    connect(add, &QPushButton::clicked, this, &CAliasDialog::Add);
    connect(remove, &QPushButton::clicked, this, &CAliasDialog::Remove);
    connect(suggest, &QPushButton::clicked, this, &CAliasDialog::Suggest);
    connect(change, &QPushButton::clicked, this, &CAliasDialog::Change);
    connect(open, &QPushButton::clicked, this, &CAliasDialog::Open);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpTopic(QStringLiteral("alias.htm")); });
    connect(close, &QPushButton::clicked, this, &CAliasDialog::accept);
    // A single click only copies the row into the edit fields, ready for Change or Suggest; the
    // model is not touched.
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_pAlias->setText(item->text(0));
        m_pFullText->setText(item->text(1));
    });
    // A double-click acts like the Open button. Open reads the selected row rather than the
    // clicked item.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CAliasDialog::Open);

    // The list is filled before the prefill. When a full text was passed in, focus moves to the
    // alias field so only the alias is left to type.
    Fill();
    m_pFullText->setText(fullText);
    if (!fullText.isEmpty()) {
        m_pAlias->setFocus();
    }
}

void CAliasDialog::Fill()
{
    m_pList->clear();
    for (const CAliasURL& row : m_model.Rows()) {
        // The rows come in the model's order, which is sorted by alias.
        m_pList->addTopLevelItem(new QTreeWidgetItem({row.Alias, row.FullText}));
    }
}

int CAliasDialog::SelectedRow() const
{
    return SelectedRowOf(m_pList);
}

bool CAliasDialog::Report(const QString& message)
{
    return ShowMessage(message);
}

void CAliasDialog::Add()
{
    // On success the model has sorted the new row into place and reports its index through
    // Selected, and that row is reselected after the refill.
    if (Report(m_model.Add(m_pAlias->text(), m_pFullText->text()))) {
        return;
    }
    Fill();
    SelectListRow(m_pList, m_model.Selected());
    m_pAlias->clear();
    m_pFullText->clear();
}

void CAliasDialog::Remove()
{
    // The model asks for confirmation itself. On Cancel nothing is refilled and the fields keep
    // their text.
    if (m_model.Remove(SelectedRowsOf(m_pList), CPrompter::Current())) {
        Fill();
        m_pAlias->clear();
        m_pFullText->clear();
    }
}

void CAliasDialog::Change()
{
    // This uses the selected list row, not the row whose texts were clicked into the fields.
    if (Report(m_model.Change(SelectedRow(), m_pAlias->text(), m_pFullText->text()))) {
        return;
    }
    Fill();
    SelectListRow(m_pList, m_model.Selected());
    m_pAlias->clear();
    m_pFullText->clear();
}

void CAliasDialog::Suggest()
{
    // The alias field is overwritten with the suggestion; an empty suggestion clears it.
    m_pAlias->setText(SuggestAlias(m_pFullText->text()));
}

void CAliasDialog::Open()
{
    QString fullText;
    if (Report(m_model.Open(SelectedRow(), &fullText))) {
        return;
    }
    // The text is stored first so that accept saves the edits and then runs it.
    m_strToRun = fullText;
    accept();
}

void CAliasDialog::accept()
{
    // The table is replaced and saved before the dialog closes; a failed save shows its own
    // message inside SaveAliases.
    m_model.Apply(m_table);
    QDialog::accept();
    // m_strToRun is copied and cleared before the callback, so a later plain Close on the same
    // object runs nothing. The command runs only after the dialog has closed.
    const QString toRun = m_strToRun;
    m_strToRun.clear();
    if (!toRun.isEmpty() && m_runCommandLines) {
        m_runCommandLines(toRun);
    }
}

// --- Site-name list dialog (329) ---------------------------------------------

CSiteNameListDialog::CSiteNameListDialog(CSiteNameTable& table, const QString& name,
                                         const QString& address,
                                         std::function<void(const QString&)> openUrl,
                                         std::function<void()> refreshLabels, QWidget* parent)
    : QDialog(parent),
      m_table(table),
      m_model(table.SiteNames()),
      m_openUrl(std::move(openUrl)),
      m_refreshLabels(std::move(refreshLabels))
{
    setObjectName(QStringLiteral("329"));
    setWindowTitle(Translate(QStringLiteral("Assigned Site Names")));
    // Unlike the alias dialog, these rows are sorted by URL, the second column.
    m_pList = MakeList(this, 1162, "Name", 200, "URL", 500);
    m_pName = MakeEdit(this, 1099);
    m_pUrl = MakeEdit(this, 1026);
    QPushButton* add = MakeButton(this, 1014, "&Add");
    QPushButton* remove = MakeButton(this, 1015, "&Remove");
    QPushButton* change = MakeButton(this, 1017, "&Change");
    QPushButton* open = MakeButton(this, 1018, "&Open");
    QPushButton* help = MakeButton(this, 1113, "&Help");
    QPushButton* close = MakeButton(this, 1, "Close");
    LayOut(this, m_pList, "Name:", m_pName, "URL:", m_pUrl,
           {add, remove, change, open, help, close});

    connect(add, &QPushButton::clicked, this, &CSiteNameListDialog::Add);
    connect(remove, &QPushButton::clicked, this, &CSiteNameListDialog::Remove);
    connect(change, &QPushButton::clicked, this, &CSiteNameListDialog::Change);
    connect(open, &QPushButton::clicked, this, &CSiteNameListDialog::Open);
    connect(help, &QPushButton::clicked, this,
            [] { OpenHelpTopic(QStringLiteral("sitename.htm")); });
    connect(close, &QPushButton::clicked, this, &CSiteNameListDialog::accept);
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_pName->setText(item->text(0));
        m_pUrl->setText(item->text(1));
    });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CSiteNameListDialog::Open);

    Fill();
    m_pName->setText(name);
    m_pUrl->setText(address);
    // The row named exactly `name` is preselected only when a non-empty name was passed and such a
    // row exists.
    const int named = m_model.RowNamed(name);
    if (!name.isEmpty() && named >= 0) {
        SelectRow(named);
    }
    // When an address is prefilled, focus goes to the name field.
    if (!address.isEmpty()) {
        m_pName->setFocus();
    }
}

void CSiteNameListDialog::Fill()
{
    m_pList->clear();
    for (const CSiteName& row : m_model.Rows()) {
        m_pList->addTopLevelItem(new QTreeWidgetItem({row.Name, row.Url}));
    }
}

int CSiteNameListDialog::SelectedRow() const
{
    return SelectedRowOf(m_pList);
}

void CSiteNameListDialog::SelectRow(int row)
{
    SelectListRow(m_pList, row);
}

bool CSiteNameListDialog::Report(const QString& message)
{
    return ShowMessage(message);
}

void CSiteNameListDialog::Add()
{
    if (Report(m_model.Add(m_pName->text(), m_pUrl->text()))) {
        return;
    }
    Fill();
    // Selected gives the new row's position after the model's sort by URL.
    SelectRow(m_model.Selected());
    m_pName->clear();
    m_pUrl->clear();
}

void CSiteNameListDialog::Remove()
{
    // Confirmation happens inside the model; on Cancel the fields stay as they are.
    if (m_model.Remove(SelectedRowsOf(m_pList), CPrompter::Current())) {
        Fill();
        m_pName->clear();
        m_pUrl->clear();
    }
}

void CSiteNameListDialog::Change()
{
    // As with aliases, this acts on the selected row, and an empty selection yields the model's
    // message.
    if (Report(m_model.Change(SelectedRow(), m_pName->text(), m_pUrl->text()))) {
        return;
    }
    Fill();
    SelectRow(m_model.Selected());
    m_pName->clear();
    m_pUrl->clear();
}

void CSiteNameListDialog::Open()
{
    QString url;
    if (Report(m_model.Open(SelectedRow(), &url))) {
        return;
    }
    // The URL is kept so that accept can navigate after it has saved and closed.
    m_strToOpen = url;
    accept();
}

void CSiteNameListDialog::accept()
{
    m_model.Apply(m_table);
    // Labels are refreshed after the table is rebuilt and saved, but before the dialog closes and
    // before any navigation.
    if (m_refreshLabels) {
        m_refreshLabels();
    }
    QDialog::accept();
    // The copy-and-clear keeps a second accept on the same object from navigating again.
    const QString toOpen = m_strToOpen;
    m_strToOpen.clear();
    if (!toOpen.isEmpty() && m_openUrl) {
        m_openUrl(toOpen);
    }
}

// --- Assign dialog (330) -----------------------------------------------------

CAssignSiteNameDialog::CAssignSiteNameDialog(CSiteNameTable& table, const QString& name,
                                             const QString& address,
                                             std::function<void()> refreshLabel, QWidget* parent)
    : QDialog(parent), m_table(table), m_refreshLabel(std::move(refreshLabel))
{
    setObjectName(QStringLiteral("330"));
    setWindowTitle(Translate(QStringLiteral("Assign Site Name")));
    auto* text = new QLabel(
        Translate(QStringLiteral(
            "The name is shown for every page whose address contains the URL below. Enter a "
            "domain to name a whole site, a folder to name part of a site, or a full address "
            "to name a single page.")),
        this);
    text->setWordWrap(true);
    m_pName = MakeEdit(this, 1099);
    m_pUrl = MakeEdit(this, 1026);
    auto* ok = MakeButton(this, 1, "OK");
    // OK is the default button, so Enter in either field triggers accept.
    ok->setDefault(true);
    auto* cancel = MakeButton(this, 2, "Cancel");
    auto* help = MakeButton(this, 1113, "&Help");
    connect(ok, &QPushButton::clicked, this, &CAssignSiteNameDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { OpenHelpTopic(QStringLiteral("sitename.htm")); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(Translate(QStringLiteral("Name:")), this), 0, 0);
    fields->addWidget(m_pName, 0, 1);
    fields->addWidget(new QLabel(Translate(QStringLiteral("URL:")), this), 1, 0);
    fields->addWidget(m_pUrl, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The minimum width keeps the word-wrapped explanation from collapsing into a narrow column.
    setMinimumWidth(420);

    m_pName->setText(name);
    m_pUrl->setText(address);
}

void CAssignSiteNameDialog::accept()
{
    // On a refused entry the dialog stays open with the fields intact. AssignSiteName appends to
    // the table directly; there is no model copy here.
    if (ShowMessage(AssignSiteName(m_table, m_pName->text(), m_pUrl->text()))) {
        return;
    }
    // The label is refreshed only after a successful append.
    if (m_refreshLabel) {
        m_refreshLabel();
    }
    QDialog::accept();
}
