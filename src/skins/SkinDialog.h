#pragma once

// The Select Skins dialog: the skins of both skins/ folders, with each one's
// author, web site and mail address, and OK / Apply to load the chosen one.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;

// The skin's web site as an address to open: http or https only; "" else.
QString SkinWebsiteLink(const QString& website);
// "mailto:" + the address when it is one plain address (no "?", "&" or
// blanks); "" else.
QString SkinEmailLink(const QString& email);

class CSkinDialog : public QDialog
{
    Q_OBJECT
public:
    // `current`: the skin loaded now. `load` loads a skin by name;
    // `openLink` opens a web site or mail link.
    CSkinDialog(const QString& current, std::function<void(const QString&)> load,
                std::function<void(const QString&)> openLink, QWidget* parent = nullptr);

    QListWidget* List() const { return m_pList; }

private:
    void ShowDetails();
    // Loads the selection when it differs from the current skin; false (after
    // the message) when nothing is selected.
    bool ApplySelection();

    QString m_current;
    std::function<void(const QString&)> m_load;
    std::function<void(const QString&)> m_openLink;
    QListWidget* m_pList = nullptr;
    QLabel* m_pAuthor = nullptr;
    QLabel* m_pWebsite = nullptr;
    QLabel* m_pEmail = nullptr;
};
