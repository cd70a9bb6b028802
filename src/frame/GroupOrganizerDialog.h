#pragma once

// The group organizer (265): the Groups folder as a tree (1088) with its
// folders and groups, and the members of the selected group (list 1024, box
// 1038). The logic is CGroupOrganizerModel's; this dialog shows it and passes
// clicks on. Control ids are the widgets' object names and stay inside the
// dialog (some share numbers with commands).

#include <QDialog>

#include <functional>
#include <memory>

#include "app/AppInterfaces.h"
#include "favorites/FolderItemOps.h"
#include "groups/GroupOrganizerModel.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CGroupOrganizerDialog : public QDialog
{
    Q_OBJECT
public:
    // `root` is the Groups folder; `currentSite` gives the address Get
    // Current Site fills in.
    CGroupOrganizerDialog(IMainFrame* frame, const QString& root,
                          std::function<QString()> currentSite, QWidget* parent = nullptr);
    ~CGroupOrganizerDialog() override;

    // The text of box 1038.
    void SetAddress(const QString& address);
    CGroupOrganizerModel& Model() { return *m_pModel; }

    // Close and Esc save the selected group first.
    void done(int result) override;

private:
    QPushButton* AddButton(const char* id, const QString& text);
    void FillTree(const QString& select);
    void FillFolder(QTreeWidgetItem* item, const QString& folder);
    void OnTreeSelection();
    void OnRenamed(QTreeWidgetItem* item);
    void ShowMembers();

    IMainFrame* m_pFrame;
    std::function<QString()> m_currentSite;
    CSystemTrash m_trash;
    CFolderItemOps m_ops;
    std::unique_ptr<CGroupOrganizerModel> m_pModel;
    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QList<QWidget*> m_members;
    bool m_bFilling = false;
};
