#pragma once

// The popup blocker's small dialogs: adding the current site to the black
// list (dialog 180) or the white list (dialog 199), and the options page
// (page 149) for the blocker's switches.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;

// The entry for a site's address: its host when `hostOnly`, else the whole
// address; trimmed, and empty when there is nothing to add.
QString AddSiteEntry(const QString& url, bool hostOnly);

class CAddSiteDlg : public QDialog
{
    Q_OBJECT
public:
    // Shows `url` read-only (1026) with "add the domain" (1052); the black
    // list's dialog also has "close the site" (1051), ticked at the start.
    CAddSiteDlg(bool blackList, const QString& url, QWidget* parent = nullptr);

    QString Entry() const;
    // The black list's dialog only: close the site after OK.
    bool CloseSite() const;

private:
    QString m_strUrl;
    QCheckBox* m_pHostOnly = nullptr;
    QCheckBox* m_pCloseSite = nullptr;
};

// Options page 149: popup blocking (1004), the beep (1008) and the site filter
// (1005); 1012 and 1013 open the black-list and white-list editors. The
// settings are read at creation and written by Apply (the options dialog's OK).
class CPopupKillerPage : public QWidget
{
    Q_OBJECT
public:
    CPopupKillerPage(std::function<void(bool black)> editList, QWidget* parent = nullptr);
    void Apply();

private:
    QCheckBox* m_pBlock = nullptr;
    QCheckBox* m_pBeep = nullptr;
    QCheckBox* m_pSiteFilter = nullptr;
};
