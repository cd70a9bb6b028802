/*
 * Edits one list through a CFilterListModel. Each button hands the edit field's text to the model,
 * redraws the whole list from it with ShowModel, and reports refused results. The list's selection
 * feeds the model, a single row through currentRowChanged or several through itemSelectionChanged,
 * and the model's answer fills the edit field. OK runs the policy's saveOnOk, when one is set,
 * before accepting.
 */
#include "filter/FilterListDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

CFilterListDlg::CFilterListDlg(const QString& caption, const QStringList& entries,
                               const QString& helpTopic, QWidget* parent, CFilterListPolicy policy)
    : QDialog(parent), m_model(entries, std::move(policy))
{
    setWindowTitle(Translate(caption));
    m_pInstruction = new QLabel(this);
    m_pInstruction->setWordWrap(true);
    m_pInstruction->hide();
    m_pList = new QListWidget(this);
    // Object names are the control numbers the header lists: 1013 for the list and 1016 for the
    // edit field.
    m_pList->setObjectName(QStringLiteral("1013"));
    m_pList->setSelectionMode(m_model.Policy().multiSelect ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    m_pList->setMinimumWidth(320);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1016"));

    const auto addButton = [this](const char* id, const char* text) {
        auto* button = new QPushButton(Translate(QString::fromLatin1(text)), this);
        button->setObjectName(QLatin1String(id));
        // Not auto-default, so a side button never becomes the default button when it takes focus,
        // and Enter goes to OK.
        button->setAutoDefault(false);
        return button;
    };
    m_pAdd = addButton("1014", "&Add");
    QPushButton* remove = addButton("1015", "&Remove");
    m_pModify = addButton("1017", "&Modify");
    QPushButton* help = addButton("1113", "&Help");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {m_pAdd, remove, m_pModify, help}) {
        side->addWidget(button);
    }
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pInstruction);
    layout->addLayout(top, 1);
    layout->addWidget(m_pEdit);
    layout->addWidget(box);

    if (m_model.Policy().multiSelect) {
        connect(m_pList, &QListWidget::itemSelectionChanged, this,
                &CFilterListDlg::SelectionChanged);
    } else {
        // A row of -1 (no current item) is skipped, so the field keeps its text.
        connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0) {
                m_pEdit->setText(m_model.Select(row));
            }
        });
    }
    connect(m_pEdit, &QLineEdit::textChanged, this, &CFilterListDlg::EditChanged);
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        const CFilterListModel::EResult result = m_model.Add(m_pEdit->text());
        // Only a successful add clears the field; a duplicate leaves the text in place for
        // correcting.
        if (result == CFilterListModel::EResult::Done) {
            m_pEdit->clear();
        }
        // Add re-sorts and clears the model's selection, so the list is redrawn with nothing
        // selected.
        ShowModel();
        Report(result);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const CFilterListModel::EResult result = m_model.Remove();
        if (result == CFilterListModel::EResult::Done) {
            ShowModel();
            // The row the model selected after removing fills the field: the entry now at the
            // first removed place, or the new last one. With an empty list Select(-1) gives "".
            m_pEdit->setText(m_model.Select(m_model.Selected()));
        } else if (m_model.Policy().multiSelect) {
            CPrompter::Current().Message(
                QStringLiteral("Please select at least one item to delete!"), PromptButtons::Ok,
                PromptIcon::Warning);
        }
    });
    connect(m_pModify, &QPushButton::clicked, this, [this] {
        CFilterListModel::EResult result = m_model.Modify(m_pEdit->text());
        // In a multi-select list, Modify with nothing selected gets the same message as with
        // several selected, asking for exactly one.
        if (result == CFilterListModel::EResult::NoSelection && m_model.Policy().multiSelect) {
            result = CFilterListModel::EResult::NotOneSelected;
        }
        // Redrawn after every result; after Done the model selects the modified entry at its new
        // sorted row.
        ShowModel();
        Report(result);
    });
    connect(help, &QPushButton::clicked, this, [helpTopic] { OpenHelpTopic(helpTopic); });
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // saveOnOk is an empty std::function by default, and it runs only when set, before accept,
        // with the entries as they stand.
        if (m_model.Policy().saveOnOk) {
            m_model.Policy().saveOnOk(m_model.Entries());
        }
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Fills the list from the constructor's entries and sets Add and Modify for the empty field,
    // since textChanged has not fired yet.
    ShowModel();
    EditChanged();
}

void CFilterListDlg::SetInstruction(const QString& text)
{
    m_pInstruction->setText(text);
    m_pInstruction->setVisible(!text.isEmpty());
}

void CFilterListDlg::SetEditText(const QString& text)
{
    m_pEdit->setText(text);
}

void CFilterListDlg::ShowModel()
{
    // Signals are blocked so clearing and reselecting rows do not call back into the model and
    // overwrite the edit field.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    m_pList->addItems(m_model.Entries());
    // Selected() is -1 when none or several rows are selected, which leaves no current row; the
    // loop below then marks each selected row.
    m_pList->setCurrentRow(m_model.Selected());
    for (int row : m_model.SelectedRows()) {
        m_pList->item(row)->setSelected(true);
    }
}

void CFilterListDlg::SelectionChanged()
{
    QList<int> rows;
    // selectedItems is not guaranteed to be in row order; SelectRows sorts the rows and drops
    // duplicates.
    for (const QListWidgetItem* item : m_pList->selectedItems()) {
        rows.append(m_pList->row(item));
    }
    m_pEdit->setText(m_model.SelectRows(rows));
}

void CFilterListDlg::EditChanged()
{
    // Uses the same trimming as the model, so a field of spaces counts as blank.
    const bool blank = CleanListEntry(m_pEdit->text()).isEmpty();
    m_pAdd->setEnabled(!blank);
    m_pModify->setEnabled(!blank);
}

void CFilterListDlg::Report(CFilterListModel::EResult result)
{
    QString text;
    // Only Duplicate and NotOneSelected are shown; Done, Blank and NoSelection pass silently here.
    if (result == CFilterListModel::EResult::Duplicate) {
        text = QStringLiteral("Filter already exists!");
    } else if (result == CFilterListModel::EResult::NotOneSelected) {
        text = QStringLiteral("Please select one and only one item for modification!");
    }
    if (!text.isEmpty()) {
        CPrompter::Current().Message(text, PromptButtons::Ok, PromptIcon::Warning);
    }
}
