/*
 * Implements the folder menu. Each popup keeps the folder it shows as a dynamic property, and each
 * aboutToShow clears the popup and lists that folder again through the overridable ListItems,
 * IconFor and FillPopup. Sub-folders become sub-menus tagged with their own folder, and files
 * become actions tagged with their path. Chosen files and commands are emitted through queued
 * invocations, so the signals fire from the event loop after the triggering handler has returned.
 */
#include "favorites/ShellMenu.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "favorites/FolderCommandMenu.h"
#include "favorites/MenuOrder.h"

namespace {
// Property names that tie a popup to its folder and an action to its item path; FolderOf and
// ItemPath read them back.
const char kFolderProperty[] = "cvShellFolder";
const char kPathProperty[] = "cvShellItem";

QString WithSlash(const QString& folder)
{
    // FillPopup joins folder and name by plain concatenation, so "/data/fav" must become
    // "/data/fav/"; an empty folder stays empty.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/');
}
}  // namespace

CShellMenu::CShellMenu(const QString& rootFolder, QWidget* parent) : QMenu(parent)
{
    SetRootFolder(rootFolder);
    // The root popup refills itself like every sub-menu, so the folder is read again on each
    // opening.
    connect(this, &QMenu::aboutToShow, this, [this] { Refill(this); });
}

void CShellMenu::SetRootFolder(const QString& folder)
{
    m_strRoot = WithSlash(folder);
    setProperty(kFolderProperty, m_strRoot);
}

void CShellMenu::TrackFolderMenu(const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        // The space from the point down to the screen's bottom edge, e.g. bottom 1079 and y 700
        // caps the height at 379; at or below the edge the cap is lifted.
        const int below = screen->geometry().bottom() - at.y();
        setMaximumHeight(below > 0 ? below : QWIDGETSIZE_MAX);
    }
    popup(at);
}

QString CShellMenu::FolderOf(const QMenu* popup)
{
    return popup ? popup->property(kFolderProperty).toString() : QString();
}

QString CShellMenu::ItemPath(const QAction* action)
{
    return action ? action->property(kPathProperty).toString() : QString();
}

QString CShellMenu::ItemText(const QString& name, bool isFolder)
{
    QString text = name;
    if (!isFolder) {
        const int dot = text.lastIndexOf(QLatin1Char('.'));
        // dot > 0 keeps a leading-dot name whole, and only the last extension goes: "a.b.url"
        // shows as "a.b".
        if (dot > 0) {
            text.truncate(dot);
        }
    }
    return CFolderCommandMenu::MenuText(text.replace(QLatin1Char('\t'), QLatin1Char(' ')));
}

QStringList CShellMenu::ListItems(const QString& folder) const
{
    return ListFolder(folder, QStringLiteral("*.*"), true);
}

QIcon CShellMenu::IconFor(const QString& path, bool isFolder) const
{
    Q_UNUSED(path);
    Q_UNUSED(isFolder);
    return QIcon();
}

void CShellMenu::FillPopup(QMenu* popup, const QString& folder)
{
    const QStringList names = ListItems(folder);
    if (popup == this) {
        // Only the root's listing sets m_bEmpty; filling a sub-menu leaves it as it was.
        m_bEmpty = names.isEmpty();
    }
    for (const QString& name : names) {
        const QString path = folder + name;
        if (QFileInfo(path).isDir()) {
            QMenu* sub = popup->addMenu(IconFor(path, true), ItemText(name, true));
            sub->setProperty(kFolderProperty, WithSlash(path));
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { Refill(sub); });
        } else {
            QAction* action = popup->addAction(IconFor(path, false), ItemText(name, false));
            action->setProperty(kPathProperty, path);
            connect(action, &QAction::triggered, this, [this, path] { Choose(path); });
        }
    }
}

void CShellMenu::Refill(QMenu* popup)
{
    // Sub-menus are children of their popup: they go with the entries.
    for (QAction* action : popup->actions()) {
        // Only sub-menus this popup owns are deleted, and deleteLater defers the deletion to the
        // event loop because this runs inside aboutToShow.
        if (QMenu* sub = action->menu(); sub && sub->parent() == popup) {
            sub->deleteLater();
        }
    }
    popup->clear();
    FillPopup(popup, FolderOf(popup));
}

QAction* CShellMenu::AddCommand(QMenu* popup, const QString& text, int id)
{
    QAction* action = popup->addAction(text);
    // The triggered handler posts the emission instead of emitting directly, so CommandChosen
    // arrives after the current menu event handling is done.
    connect(action, &QAction::triggered, this, [this, id] {
        QMetaObject::invokeMethod(
            this, [this, id] { emit CommandChosen(id); }, Qt::QueuedConnection);
    });
    return action;
}

void CShellMenu::Choose(const QString& path)
{
    QMetaObject::invokeMethod(
        this, [this, path] { emit ItemChosen(path); }, Qt::QueuedConnection);
}
