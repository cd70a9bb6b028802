/*
 * Implements the Select Skins dialog and its link helpers. The list is filled from ListSkins.
 * Whenever the current row changes, ShowDetails re-reads that skin's skin.ini for the author, web
 * site and mail labels. OK, Apply and a double click all go through ApplySelection, which calls
 * the load callback only for a skin other than the current one. Link clicks are forwarded to the
 * openLink callback, and only addresses that pass SkinWebsiteLink or SkinEmailLink ever become
 * links.
 */
#include "skins/SkinDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "language/Translate.h"
#include "platform/Prompter.h"
#include "skins/Skin.h"

QString SkinWebsiteLink(const QString& website)
{
    // Strict mode rejects loosely formed addresses instead of repairing them.
    const QUrl url(website.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A valid address must have a host and use http or https, so schemes such as file or
    // javascript yield no link.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return QString();
    }
    // The fully encoded form keeps characters such as quotes out of the href that SetLink builds.
    return url.toString(QUrl::FullyEncoded);
}

QString SkinEmailLink(const QString& email)
{
    const QString address = email.trimmed();
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one "@" is required, and it may be neither first nor last. "a@b" passes, while "@b",
    // "a@" and "a@b@c" fail.
    if (at <= 0 || at == address.size() - 1 || address.count(QLatin1Char('@')) != 1) {
        return QString();
    }
    for (const QChar c : address) {
        // These characters would split a mailto link into extra recipients or header fields, or
        // would break the address.
        if (c.isSpace() || c == QLatin1Char('?') || c == QLatin1Char('&') ||
            c == QLatin1Char(',') || c == QLatin1Char(';') || c.unicode() < 0x20) {
            return QString();
        }
    }
    return QStringLiteral("mailto:") + address;
}

namespace {

// A link label: the text is shown as it is, never read as markup.
QLabel* MakeLinkLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Rich text is needed for anchors to be clickable; SetLink escapes everything that goes into
    // it.
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont font(QStringLiteral("Tohoma"), 8);
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

void SetLink(QLabel* label, const QString& text, const QString& link)
{
    // Text without a valid link is still shown, escaped, as plain words that cannot be clicked.
    if (link.isEmpty()) {
        label->setText(text.toHtmlEscaped());
        return;
    }
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>")
                       .arg(link.toHtmlEscaped(), text.toHtmlEscaped()));
}

}  // namespace

CSkinDialog::CSkinDialog(const QString& current, std::function<void(const QString&)> load,
                         std::function<void(const QString&)> openLink, QWidget* parent)
    : QDialog(parent), m_current(current), m_load(std::move(load)), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("192"));
    setWindowTitle(Translate(QStringLiteral("Select Skins")));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("1055"));
    // The details labels stay empty until the current row first changes.
    m_pList->addItems(ListSkins());
    m_pAuthor = new QLabel(this);
    m_pAuthor->setObjectName(QStringLiteral("1071"));
    m_pAuthor->setTextFormat(Qt::PlainText);
    m_pWebsite = MakeLinkLabel(this, QStringLiteral("1013"));
    m_pEmail = MakeLinkLabel(this, QStringLiteral("1012"));
    for (QLabel* link : {m_pWebsite, m_pEmail}) {
        connect(link, &QLabel::linkActivated, this, [this](const QString& href) {
            // Without an openLink callback, clicking a link does nothing.
            if (m_openLink) {
                m_openLink(href);
            }
        });
    }

    auto* details = new QFormLayout;
    details->addRow(Translate(QStringLiteral("Author:")), m_pAuthor);
    details->addRow(Translate(QStringLiteral("Web site:")), m_pWebsite);
    details->addRow(Translate(QStringLiteral("E-mail:")), m_pEmail);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
    apply->setObjectName(QStringLiteral("3"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton* help =
        buttons->addButton(Translate(QStringLiteral("&Help")), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("1113"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog closes only when a skin was selected; otherwise it stays open after the
        // message.
        if (ApplySelection()) {
            accept();
        }
    });
    connect(apply, &QPushButton::clicked, this, [this] { ApplySelection(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpTopic(QStringLiteral("skin.htm")); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { ApplySelection(); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { ShowDetails(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(details);
    layout->addWidget(buttons);
}

void CSkinDialog::ShowDetails()
{
    const QListWidgetItem* item = m_pList->currentItem();
    const QString folder = item ? FindSkinFolder(item->text()) : QString();
    // When the skin's folder cannot be found, a default CSkinInfo clears all three labels.
    const CSkinInfo info = folder.isEmpty() ? CSkinInfo() : ReadSkinIni(folder);
    m_pAuthor->setText(info.author);
    SetLink(m_pWebsite, info.website, SkinWebsiteLink(info.website));
    SetLink(m_pEmail, info.email, SkinEmailLink(info.email));
}

bool CSkinDialog::ApplySelection()
{
    const QListWidgetItem* item = m_pList->currentItem();
    // A current item can exist without being selected, so both are checked.
    if (!item || !item->isSelected()) {
        CPrompter::Current().Message(Translate(QStringLiteral("Please select a skin!")));
        return false;
    }
    // The comparison is case-sensitive. m_current is updated only after a load, so pressing Apply
    // twice loads once.
    if (item->text() != m_current && m_load) {
        m_load(item->text());
        m_current = item->text();
    }
    return true;
}
