/*
 * Resolves ".mnit" menu paths to command ids. Labels are normalized on both sides before
 * comparing, and the walk asks IMenuModel for one level at a time, starting at the top level and
 * descending through each matched submenu. CQtMenuModel feeds that walk from QAction trees, and
 * PostActionTrigger runs a found action later from the event loop.
 */
#include "address/MenuPath.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QString NormalizeMenuLabel(const QString& label)
{
    QString text = label;
    // Nothing after the first tab takes part in the comparison.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        text.truncate(tab);
    }
    QString plain;
    plain.reserve(text.size());
    // "&&Save &As..." becomes "&Save As": the doubled marker keeps one "&", the single one is
    // dropped, and then the trailing "..." goes. A lone "&" at the end is dropped too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // "&&" is a literal "&"; a single "&" marks the access key.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                plain.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        plain.append(text.at(i));
    }
    plain = plain.trimmed();
    if (plain.endsWith(QLatin1String("..."))) {
        plain.chop(3);
        plain = plain.trimmed();
    }
    return plain;
}

QStringList MenuPathLabels(const QString& text)
{
    QString path = text;
    // A tab written into the file text therefore ends its label's compared part, e.g.
    // "Open\tCtrl+O" compares as "Open". Because the split is at ":", no label can contain a ":".
    path.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return path.split(QLatin1Char(':'));
}

int ResolveMenuPath(const IMenuModel& model, const QStringList& labels)
{
    // Null asks Items for the top level; after each step it holds the matched item's submenu.
    const void* menu = nullptr;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString wanted = NormalizeMenuLabel(labels.at(i));
        // An empty label, as in "File::Open" or a trailing ":", fails the whole walk.
        if (wanted.isEmpty()) {
            return 0;
        }
        const QList<CMenuEntry> items = model.Items(menu);
        const CMenuEntry* found = nullptr;
        for (const CMenuEntry& item : items) {
            // Either the shown or the untranslated text may match, and the first matching item in
            // menu order wins.
            if (NormalizeMenuLabel(item.text) == wanted ||
                (!item.sourceText.isEmpty() && NormalizeMenuLabel(item.sourceText) == wanted)) {
                found = &item;
                break;
            }
        }
        if (!found) {
            return 0;
        }
        const bool last = i + 1 == labels.size();
        if (last) {
            // A negative id is clamped to 0, so every failure reads as 0.
            return found->submenu ? 0 : qMax(0, found->id);
        }
        if (!found->submenu) {
            return 0;
        }
        menu = found->submenu;
    }
    // Reached only when `labels` is empty.
    return 0;
}

QList<CMenuEntry> CQtMenuModel::Items(const void* menu) const
{
    QList<CMenuEntry> entries;
    // A submenu handle is the QWidget pointer stored by an earlier call, cast back; null means the
    // root.
    const QWidget* widget = menu ? static_cast<const QWidget*>(menu) : m_pRoot;
    if (!widget) {
        return entries;
    }
    const QList<QAction*> actions = widget->actions();
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        CMenuEntry entry;
        entry.text = action->text();
        entry.sourceText = action->property("sourceText").toString();
        if (QMenu* submenu = action->menu()) {
            entry.submenu = static_cast<const QWidget*>(submenu);
        } else {
            bool ok = false;
            const int id = action->data().toInt(&ok);
            // Data that is not an int leaves the item without an id (0), so a path ending on it
            // does not resolve.
            entry.id = ok ? id : 0;
        }
        entries.append(entry);
    }
    return entries;
}

void PostActionTrigger(QAction* action)
{
    if (!action) {
        return;
    }
    // The queued call makes the trigger wait until control is back in the event loop.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}
