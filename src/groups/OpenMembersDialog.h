#pragma once

// Open Members (333): every line of one group in a multiple-selection list
// (1024); OK runs the selected lines in list order, each after the first in
// a new blank site, as opening the whole group does. Control ids are the
// widgets' object names.

#include <QDialog>
#include <QStringList>

#include "app/AppInterfaces.h"

class QListWidget;

class COpenMembersDialog : public QDialog
{
    Q_OBJECT
public:
    COpenMembersDialog(IMainFrame* frame, QWidget* parent = nullptr);

    // Reads the group into the list and names it in the caption; says
    // "Can't open <path>!" and answers false when it cannot be read.
    bool Load(const QString& path);
    QListWidget* List() const { return m_pList; }
    void accept() override;

    // Opens the dialog for a group and runs it until it ends; nothing when
    // the group cannot be read.
    static void Run(IMainFrame* frame, const QString& path, QWidget* parent);

private:
    IMainFrame* m_pFrame;
    QListWidget* m_pList = nullptr;
};
