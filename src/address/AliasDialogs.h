#pragma once

// The dialogs of aliases and site names, thin over the models of
// AliasModels.h: the alias dialog (211), the site-name list dialog (329) and
// the assign dialog (330). Messages go through the current prompter.

#include <QDialog>

#include <functional>

#include "address/AliasModels.h"

class QLineEdit;
class QTreeWidget;

// Alias dialog (211). Close saves the rows in their displayed order; Cancel
// and Esc drop every edit. Open closes the dialog as Close does, then runs
// the row's full text as a command line through `runCommandLines`.
class CAliasDialog : public QDialog
{
    Q_OBJECT
public:
    CAliasDialog(CAliasTable& table, const QString& fullText,
                 std::function<void(const QString&)> runCommandLines, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_pList; }
    QLineEdit* AliasEdit() const { return m_pAlias; }
    QLineEdit* FullTextEdit() const { return m_pFullText; }
    const CAliasDialogModel& Model() const { return m_model; }

    void accept() override;

private:
    void Fill();
    int SelectedRow() const;
    void Add();
    void Remove();
    void Change();
    void Suggest();
    void Open();
    bool Report(const QString& message);

    CAliasTable& m_table;
    CAliasDialogModel m_model;
    std::function<void(const QString&)> m_runCommandLines;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pAlias = nullptr;
    QLineEdit* m_pFullText = nullptr;
    QString m_strToRun;
};

// Site-name list dialog (329). Close rebuilds the table from the rows, saves
// it and calls `refreshLabels`. Open navigates the row's address with
// `openUrl` after closing as Close does.
class CSiteNameListDialog : public QDialog
{
    Q_OBJECT
public:
    CSiteNameListDialog(CSiteNameTable& table, const QString& name, const QString& address,
                        std::function<void(const QString&)> openUrl,
                        std::function<void()> refreshLabels, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_pList; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* UrlEdit() const { return m_pUrl; }
    const CSiteNameDialogModel& Model() const { return m_model; }

    void accept() override;

private:
    void Fill();
    int SelectedRow() const;
    void SelectRow(int row);
    void Add();
    void Remove();
    void Change();
    void Open();
    bool Report(const QString& message);

    CSiteNameTable& m_table;
    CSiteNameDialogModel m_model;
    std::function<void(const QString&)> m_openUrl;
    std::function<void()> m_refreshLabels;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pUrl = nullptr;
    QString m_strToOpen;
};

// Assign dialog (330). OK appends the entry (the dialog stays open with the
// message when the name or address is taken) and calls `refreshLabel`.
class CAssignSiteNameDialog : public QDialog
{
    Q_OBJECT
public:
    CAssignSiteNameDialog(CSiteNameTable& table, const QString& name, const QString& address,
                          std::function<void()> refreshLabel, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* UrlEdit() const { return m_pUrl; }

    void accept() override;

private:
    CSiteNameTable& m_table;
    std::function<void()> m_refreshLabel;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pUrl = nullptr;
};

// The prefills of the site commands from the page's address: 33095's address
// and 33051's address and name ("file:" addresses become "/" paths).
QString SiteNamePrefillAddress(const QString& pageUrl);
QString SiteNamePrefillName(const QString& pageUrl);
