#pragma once

// The list editor (dialogs 150 and 314): a sorted list box (1013), an edit
// field (1016), Add (1014), Remove (1015), Modify (1017), Help (1113), OK and
// Cancel over a CFilterListModel copy of one list. Add and Modify stay
// disabled while the field is blank. The caller takes Entries() after OK, or
// the policy's saveOnOk takes them.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "filter/FilterListModel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CFilterListDlg : public QDialog
{
    Q_OBJECT
public:
    // `caption` is shown translated; `helpTopic` is the Help button's page.
    CFilterListDlg(const QString& caption, const QStringList& entries, const QString& helpTopic,
                   QWidget* parent = nullptr, CFilterListPolicy policy = {});

    // A line of instruction above the list (none by default).
    void SetInstruction(const QString& text);
    // Puts a suggestion into the edit field.
    void SetEditText(const QString& text);

    QStringList Entries() const { return m_model.Entries(); }
    const CFilterListModel& Model() const { return m_model; }

private:
    void ShowModel();
    void EditChanged();
    void Report(CFilterListModel::EResult result);
    void SelectionChanged();

    CFilterListModel m_model;
    QLabel* m_pInstruction = nullptr;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pModify = nullptr;
};
