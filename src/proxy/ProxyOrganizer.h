#pragma once

// The proxy organizer: edits the proxy list in place (Cancel keeps what was
// already written back). A sorted list of names on the left; the shown
// proxy's fields on the right. Controls carry their dialog ids as object
// names ("1080" the list, "1083" the name ...).

#include <QDialog>
#include <QList>

#include "platform/InternetSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The title for the current proxy; the language file's "%s" and "%d" are
// replaced as text.
QString ProxyOrganizerTitle(const CCurrentProxy& current);

class CProxyOrganizer : public QDialog
{
    Q_OBJECT
public:
    CProxyOrganizer(QList<CProxy>& proxies, QWidget* parent = nullptr);

    // The actions of the buttons, for tests as for clicks.
    void NewProxy();
    void DeleteProxy();
    void SetAsCurrent();
    void accept() override;

    // The list index of the proxy shown, or -1.
    int ShownIndex() const { return m_nShown; }

private:
    void FillList();
    void Show(int index);
    // Writes the shown proxy back when it was changed.
    void WriteBack();
    void SelectIndex(int index);
    void EnableEditing(bool enable);
    void RefreshTitle();
    QListWidgetItem* ItemOf(int index) const;

    QList<CProxy>& m_proxies;
    int m_nShown = -1;
    bool m_bChanged = false;
    bool m_bShowing = false;

    QListWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pPort = nullptr;
    QCheckBox* m_pAuthenticate = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pUserLabel = nullptr;
    QLabel* m_pPasswordLabel = nullptr;
    QCheckBox* m_pBypassLocal = nullptr;
    QPlainTextEdit* m_pBypass = nullptr;
    QCheckBox* m_pApplyToAll = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pSetCurrent = nullptr;
};
