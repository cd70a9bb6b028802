#pragma once

// The two small dialogs over the forms folder: which form data files are
// active (144), and opening or deleting the files (196).

#include <QDialog>

class QListWidget;

// Lists the form data names of the forms folder, the active ones selected.
// OK makes the selected names, in list order, the active list and rebuilds
// the active data; Cancel changes nothing.
class CActiveFormsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CActiveFormsDialog(QWidget* parent = nullptr);
    QListWidget* List() const { return m_pList; }
    void accept() override;

private:
    QListWidget* m_pList = nullptr;
};

// Lists the same names, the first selected. Edit hands the file to the
// desktop's handler; Delete removes the file at once (the active list keeps
// its name); Close ends the dialog.
class CFormFilesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CFormFilesDialog(QWidget* parent = nullptr);
    QListWidget* List() const { return m_pList; }
    void EditSelected();
    void DeleteSelected();

private:
    QString SelectedPath() const;
    QListWidget* m_pList = nullptr;
};
