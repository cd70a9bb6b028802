#pragma once

// The Hidden Sites dialog: lists the sites whose frame is not shown (sites
// the user hid and popups still waiting hidden) and shows them again. It
// knows the sites only as opaque view pointers; the frame does the showing.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class CCorvaneView;
class QPushButton;
class QTreeWidget;

struct CHiddenSite
{
    CCorvaneView* view = nullptr;  // never dereferenced here
    QString title;
    QString address;
};

class CHiddenSitesDialog : public QDialog
{
    Q_OBJECT
public:
    using SiteAction = std::function<void(const CHiddenSite&)>;

    // `show` makes a site visible again. `whiteList` adds a site's address to
    // the popup white list; without it the white-list button is disabled.
    // The first row is selected.
    CHiddenSitesDialog(const QList<CHiddenSite>& sites, SiteAction show, SiteAction whiteList = {},
                       QWidget* parent = nullptr);

    // Takes away the row of a site that closed while the dialog is open.
    void RemoveSite(const CCorvaneView* view);

    QList<CHiddenSite> Sites() const { return m_sites; }
    // The selected row, -1 when none.
    int SelectedRow() const;
    QTreeWidget* List() const { return m_pList; }

private:
    // Show (button 5, double click) or white-list and show (button 4) the
    // selected site; its row goes away.
    void ShowSelected(bool whiteList);
    // Removes a row and selects the row now at its place, or the last one.
    void RemoveRow(int row);

    QList<CHiddenSite> m_sites;
    SiteAction m_show;
    SiteAction m_whiteList;
    QTreeWidget* m_pList = nullptr;
};
