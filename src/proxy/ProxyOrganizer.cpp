/*
 * A dialog that edits, in place, the proxy list it is given. The list widget sorts by name, so
 * each item keeps in Qt::UserRole the index of its record in m_proxies; m_nShown is the record in
 * the edit fields, or -1. Edits only set m_bChanged. WriteBack copies the fields into the record
 * before another record is shown, created or applied, and before the dialog is accepted.
 * m_bShowing is raised around every programmatic change to the widgets, so the resulting signals
 * neither mark a change nor run the selection handler.
 */
#include "proxy/ProxyOrganizer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "language/Translate.h"
#include "proxy/ProxyList.h"

namespace {

// Takes ":" out of typed and pasted text: the file has no escaping for it.
class CNoColonValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Always Acceptable once the colons are gone. The cursor moves back by the number removed, so
    // "a:b" with the cursor at 3 becomes "ab" with the cursor at 2.
    State validate(QString& input, int& pos) const override
    {
        const qsizetype before = input.size();
        input.remove(QLatin1Char(':'));
        pos = qMax(0, pos - static_cast<int>(before - input.size()));
        return Acceptable;
    }
};

template <typename T>
T* Named(T* widget, const char* id)
{
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

}  // namespace

QString ProxyOrganizerTitle(const CCurrentProxy& current)
{
    QString title = Translate(QStringLiteral("Proxy Organizer (Current Proxy:  %s:%d)"));
    const QString address =
        current.address.isEmpty() ? Translate(QStringLiteral("Undefined")) : current.address;
    // An undefined current proxy shows port 0, whatever port the settings hold.
    const int port = current.address.isEmpty() ? 0 : current.port;
    // Text replacement, so that any language-file text is safe.
    const qsizetype s = title.indexOf(QLatin1String("%s"));
    if (s >= 0) {
        title.replace(s, 2, address);
    }
    // The search for "%d" starts after the inserted address, so a "%d" inside the address is not
    // replaced; a missing placeholder leaves the title as it is. With address "host" and port
    // 8080, the title ends "(Current Proxy:  host:8080)".
    const qsizetype d = title.indexOf(QLatin1String("%d"), s >= 0 ? s + address.size() : 0);
    if (d >= 0) {
        title.replace(d, 2, QString::number(port));
    }
    return title;
}

CProxyOrganizer::CProxyOrganizer(QList<CProxy>& proxies, QWidget* parent)
    : QDialog(parent), m_proxies(proxies)
{
    setObjectName(QStringLiteral("262"));
    m_pList = Named(new QListWidget(this), "1080");
    // With sorting on, row order is not record order; rows map to records only through
    // Qt::UserRole.
    m_pList->setSortingEnabled(true);
    m_pName = Named(new QLineEdit(this), "1083");
    m_pAddress = Named(new QLineEdit(this), "1084");
    m_pPort = Named(new QLineEdit(this), "1085");
    m_pAuthenticate = Named(new QCheckBox(Translate(QStringLiteral("Authenticate")), this), "1086");
    m_pUser = Named(new QLineEdit(this), "1087");
    m_pPassword = Named(new QLineEdit(this), "1088");
    m_pUserLabel = Named(new QLabel(Translate(QStringLiteral("User:")), this), "1093");
    m_pPasswordLabel = Named(new QLabel(Translate(QStringLiteral("Password:")), this), "1094");
    m_pBypassLocal = Named(
        new QCheckBox(Translate(QStringLiteral("Bypass proxy server for local addresses")), this),
        "1089");
    m_pBypass = Named(new QPlainTextEdit(this), "1090");
    m_pApplyToAll =
        Named(new QCheckBox(Translate(QStringLiteral("Apply to all protocols")), this), "1098");
    m_pNew = Named(new QPushButton(Translate(QStringLiteral("&New")), this), "1081");
    m_pDelete = Named(new QPushButton(Translate(QStringLiteral("&Delete")), this), "1082");
    m_pSetCurrent =
        Named(new QPushButton(Translate(QStringLiteral("&Set as current proxy")), this), "3");
    auto* ok = Named(new QPushButton(Translate(QStringLiteral("OK")), this), "1");
    auto* cancel = Named(new QPushButton(Translate(QStringLiteral("Cancel")), this), "2");
    ok->setDefault(true);

    // The password gets no colon filter; it is stored as hex and cannot break the line.
    for (QLineEdit* edit : {m_pName, m_pAddress, m_pUser}) {
        edit->setValidator(new CNoColonValidator(edit));
    }
    m_pPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_pPort));
    m_pPassword->setEchoMode(QLineEdit::Password);
    // Kept and edited in the file, never used: these stay hidden.
    for (QWidget* hidden : {static_cast<QWidget*>(m_pAuthenticate), static_cast<QWidget*>(m_pUser),
                            static_cast<QWidget*>(m_pPassword), static_cast<QWidget*>(m_pUserLabel),
                            static_cast<QWidget*>(m_pPasswordLabel)}) {
        hidden->setVisible(false);
    }

    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Name:")), m_pName);
    form->addRow(Translate(QStringLiteral("Address:")), m_pAddress);
    form->addRow(Translate(QStringLiteral("Port:")), m_pPort);
    form->addRow(m_pAuthenticate);
    form->addRow(m_pUserLabel, m_pUser);
    form->addRow(m_pPasswordLabel, m_pPassword);
    form->addRow(m_pBypassLocal);
    form->addRow(
        new QLabel(Translate(QStringLiteral("Bypass entries (separate entries with ;):")), this));
    form->addRow(m_pBypass);
    form->addRow(m_pApplyToAll);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_pNew);
    listButtons->addWidget(m_pDelete);
    auto* left = new QVBoxLayout;
    left->addWidget(m_pList, 1);
    left->addLayout(listButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pSetCurrent);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Programmatic changes made while m_bShowing is raised do not count. This matters because
    // toggled and textChanged fire for those too, unlike textEdited.
    const auto changed = [this] {
        if (!m_bShowing) {
            m_bChanged = true;
        }
    };
    for (QLineEdit* edit : {m_pName, m_pAddress, m_pPort, m_pUser, m_pPassword}) {
        connect(edit, &QLineEdit::textEdited, this, changed);
    }
    connect(m_pBypass, &QPlainTextEdit::textChanged, this, changed);
    for (QCheckBox* box : {m_pAuthenticate, m_pBypassLocal, m_pApplyToAll}) {
        connect(box, &QCheckBox::toggled, this, changed);
    }
    connect(m_pAuthenticate, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* widget :
             {static_cast<QWidget*>(m_pUser), static_cast<QWidget*>(m_pPassword),
              static_cast<QWidget*>(m_pUserLabel), static_cast<QWidget*>(m_pPasswordLabel)}) {
            widget->setEnabled(on);
        }
    });
    // The previous record is written back before the new one is shown; a null item shows nothing.
    connect(m_pList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (m_bShowing) {
            return;
        }
        WriteBack();
        Show(current ? current->data(Qt::UserRole).toInt() : -1);
    });
    connect(m_pNew, &QPushButton::clicked, this, &CProxyOrganizer::NewProxy);
    connect(m_pDelete, &QPushButton::clicked, this, &CProxyOrganizer::DeleteProxy);
    connect(m_pSetCurrent, &QPushButton::clicked, this, &CProxyOrganizer::SetAsCurrent);
    connect(ok, &QPushButton::clicked, this, &CProxyOrganizer::accept);
    connect(cancel, &QPushButton::clicked, this, &CProxyOrganizer::reject);

    RefreshTitle();
    FillList();
    if (m_pList->count() > 0) {
        // This is the first row in sorted order, not necessarily record 0.
        SelectIndex(m_pList->item(0)->data(Qt::UserRole).toInt());
    } else {
        Show(-1);
    }
}

void CProxyOrganizer::FillList()
{
    // std::exchange saves the earlier flag, so a nested raising restores it instead of clearing
    // it.
    const bool showing = std::exchange(m_bShowing, true);
    m_pList->clear();
    for (qsizetype i = 0; i < m_proxies.size(); ++i) {
        auto* item = new QListWidgetItem(m_proxies[i].name);
        item->setData(Qt::UserRole, static_cast<int>(i));
        m_pList->addItem(item);
    }
    m_bShowing = showing;
}

// A linear search by stored index; it returns null when no row holds that index.
QListWidgetItem* CProxyOrganizer::ItemOf(int index) const
{
    for (int row = 0; row < m_pList->count(); ++row) {
        if (m_pList->item(row)->data(Qt::UserRole).toInt() == index) {
            return m_pList->item(row);
        }
    }
    return nullptr;
}

void CProxyOrganizer::SelectIndex(int index)
{
    const bool showing = std::exchange(m_bShowing, true);
    // Selecting with the flag raised skips the handler's WriteBack; callers that need one do it
    // first, as NewProxy does.
    m_pList->setCurrentItem(ItemOf(index));
    m_bShowing = showing;
    Show(index);
}

void CProxyOrganizer::Show(int index)
{
    // An index out of range shows an empty record with editing disabled.
    m_nShown = index >= 0 && index < m_proxies.size() ? index : -1;
    // Showing a record clears the change flag, so callers must WriteBack first to keep the edits.
    m_bChanged = false;
    const bool showing = std::exchange(m_bShowing, true);
    const CProxy proxy = m_nShown >= 0 ? m_proxies[m_nShown] : CProxy();
    m_pName->setText(proxy.name);
    m_pAddress->setText(proxy.address);
    m_pPort->setText(proxy.port);
    m_pAuthenticate->setChecked(proxy.authenticate);
    m_pUser->setText(proxy.user);
    m_pPassword->setText(proxy.password);
    m_pBypassLocal->setChecked(proxy.bypassLocal);
    m_pBypass->setPlainText(proxy.bypassEntries);
    m_pApplyToAll->setChecked(proxy.applyToAll);
    m_bShowing = showing;
    EnableEditing(m_nShown >= 0);
}

void CProxyOrganizer::EnableEditing(bool enable)
{
    for (QWidget* widget :
         {static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pAddress),
          static_cast<QWidget*>(m_pPort), static_cast<QWidget*>(m_pAuthenticate),
          static_cast<QWidget*>(m_pBypassLocal), static_cast<QWidget*>(m_pBypass),
          static_cast<QWidget*>(m_pApplyToAll), static_cast<QWidget*>(m_pDelete)}) {
        widget->setEnabled(enable);
    }
    // User and password are enabled only with a record shown and Authenticate checked.
    const bool login = enable && m_pAuthenticate->isChecked();
    for (QWidget* widget :
         {static_cast<QWidget*>(m_pUser), static_cast<QWidget*>(m_pPassword),
          static_cast<QWidget*>(m_pUserLabel), static_cast<QWidget*>(m_pPasswordLabel)}) {
        widget->setEnabled(login);
    }
}

void CProxyOrganizer::WriteBack()
{
    // An unchanged record is not written, so merely browsing leaves the records as they are.
    if (!m_bChanged || m_nShown < 0 || m_nShown >= m_proxies.size()) {
        return;
    }
    m_bChanged = false;
    CProxy& proxy = m_proxies[m_nShown];
    const QString oldName = proxy.name;
    proxy.name = m_pName->text();
    proxy.address = m_pAddress->text();
    proxy.port = m_pPort->text();
    proxy.authenticate = m_pAuthenticate->isChecked();
    proxy.user = m_pUser->text();
    proxy.password = m_pPassword->text();
    proxy.bypassLocal = m_pBypassLocal->isChecked();
    // The bypass text is cleaned as it is stored; the other fields are taken as typed, after their
    // validators have acted.
    proxy.bypassEntries = CleanBypassText(m_pBypass->toPlainText());
    proxy.applyToAll = m_pApplyToAll->isChecked();
    if (proxy.name != oldName) {
        // The entry takes its new place in the sorted list; the selection follows.
        if (QListWidgetItem* item = ItemOf(m_nShown)) {
            const bool showing = std::exchange(m_bShowing, true);
            const bool selected = m_pList->currentItem() == item;
            item->setText(proxy.name);
            // sortItems may move the item to another row; with m_bShowing raised, re-selecting it
            // does not reach the selection handler.
            m_pList->sortItems();
            if (selected) {
                m_pList->setCurrentItem(item);
            }
            m_bShowing = showing;
        }
    }
}

void CProxyOrganizer::NewProxy()
{
    WriteBack();
    CProxy proxy;
    proxy.name = ProposeProxyName(m_proxies);
    m_proxies.append(proxy);
    // The new record is last in m_proxies; its item gets that index, and the sorted list puts it
    // in place by name.
    const int index = static_cast<int>(m_proxies.size() - 1);
    auto* item = new QListWidgetItem(proxy.name);
    item->setData(Qt::UserRole, index);
    const bool showing = std::exchange(m_bShowing, true);
    m_pList->addItem(item);
    m_bShowing = showing;
    SelectIndex(index);
}

void CProxyOrganizer::DeleteProxy()
{
    QListWidgetItem* item = m_pList->currentItem();
    if (!item) {
        return;
    }
    const int row = m_pList->row(item);
    const int index = item->data(Qt::UserRole).toInt();
    // Pending edits of the deleted record are dropped, not written back.
    m_bChanged = false;
    m_proxies.removeAt(index);
    const bool showing = std::exchange(m_bShowing, true);
    // takeItem only detaches the item, so it is deleted here.
    delete m_pList->takeItem(row);
    // The records after the removed one moved up by one.
    for (int r = 0; r < m_pList->count(); ++r) {
        const int i = m_pList->item(r)->data(Qt::UserRole).toInt();
        if (i > index) {
            // For example, removing record 1 of 0, 1, 2 turns the stored index 2 into 1, so it
            // still points to the same proxy.
            m_pList->item(r)->setData(Qt::UserRole, i - 1);
        }
    }
    m_bShowing = showing;
    if (m_pList->count() == 0) {
        Show(-1);
        return;
    }
    // The row that took the deleted one's place is selected, or the last row when the deleted row
    // was last.
    const int next = qMin(row, m_pList->count() - 1);
    SelectIndex(m_pList->item(next)->data(Qt::UserRole).toInt());
}

void CProxyOrganizer::SetAsCurrent()
{
    WriteBack();
    if (m_nShown >= 0) {
        // The record is applied as edited, including any change just written back.
        CInternetSettings().ApplyProxy(m_proxies[m_nShown]);
    }
    // The title then shows the proxy that is now current in the settings.
    RefreshTitle();
}

void CProxyOrganizer::accept()
{
    // Edits of the record on show reach the list before the dialog closes; reject has no such
    // step.
    WriteBack();
    QDialog::accept();
}

void CProxyOrganizer::RefreshTitle()
{
    setWindowTitle(ProxyOrganizerTitle(CInternetSettings().CurrentProxy()));
}
