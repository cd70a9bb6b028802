/*
 * Builds the add-to-list dialog and the popup options page. CAddSiteDlg shows the address
 * read-only, and Entry turns it into a list entry through AddSiteEntry, either whole or host only.
 * CloseSite reports the extra box that only the black-list version has. CPopupKillerPage reads its
 * three 0/1 switches when built, writes them back only in Apply, and leaves the list editors to
 * the editList callback it is given.
 */
#include "filter/popup/PopupDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Settings.h"
#include "filter/FilterListModel.h"
#include "filter/SettingCheckBox.h"
#include "language/Translate.h"

QString AddSiteEntry(const QString& url, bool hostOnly)
{
    return CleanListEntry(hostOnly ? QUrl(url).host() : url);
}

CAddSiteDlg::CAddSiteDlg(bool blackList, const QString& url, QWidget* parent)
    : QDialog(parent), m_strUrl(url)
{
    setWindowTitle(Translate(blackList ? QStringLiteral("Add to Black List")
                                       : QStringLiteral("Add to White List")));
    auto* layout = new QVBoxLayout(this);
    auto* address = new QLineEdit(url, this);
    address->setObjectName(QStringLiteral("1026"));
    address->setReadOnly(true);
    address->setMinimumWidth(360);
    layout->addWidget(address);
    m_pHostOnly = new QCheckBox(Translate(QStringLiteral("Add the site's &domain only")), this);
    m_pHostOnly->setObjectName(QStringLiteral("1052"));
    layout->addWidget(m_pHostOnly);
    // Only the black-list dialog gets the close box. The white-list one leaves m_pCloseSite null.
    if (blackList) {
        m_pCloseSite = new QCheckBox(Translate(QStringLiteral("&Close the site window")), this);
        m_pCloseSite->setObjectName(QStringLiteral("1051"));
        m_pCloseSite->setChecked(true);
        layout->addWidget(m_pCloseSite);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

QString CAddSiteDlg::Entry() const
{
    return AddSiteEntry(m_strUrl, m_pHostOnly->isChecked());
}

bool CAddSiteDlg::CloseSite() const
{
    // The null test makes this false for the white-list dialog.
    return m_pCloseSite && m_pCloseSite->isChecked();
}

CPopupKillerPage::CPopupKillerPage(std::function<void(bool black)> editList, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Captures this and layout by reference. The lambda is only called inside the constructor,
    // while both exist.
    const auto addBox = [&](const char* id, const char* text, const char* setting) {
        return AddSettingCheckBox(this, layout, id, text, setting);
    };
    m_pBlock = addBox("1004", "&Enable popup blocking", "AutoClosePopup");
    m_pBeep = addBox("1008", "&Beep when a popup is blocked", "BeepPopup");
    m_pSiteFilter = addBox("1005", "Enable &site filter", "AutoCloseFilter");
    auto* explanation = new QLabel(
        Translate(QStringLiteral("Windows opened for addresses on the black list are always "
                                 "taken for popups, unless the address is also on the white "
                                 "list. Windows for addresses on the white list, and windows "
                                 "their pages open, are never blocked.")),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    const auto addButton = [&](const char* id, const char* text, bool black) {
        auto* button = new QPushButton(Translate(QString::fromLatin1(text)), this);
        button->setObjectName(QLatin1String(id));
        // The callback and the flag are copied into the handler, since the constructor's parameter
        // is gone by the time of a click. An empty callback makes the button do nothing.
        connect(button, &QPushButton::clicked, this, [editList, black] {
            if (editList) {
                editList(black);
            }
        });
        layout->addWidget(button);
    };
    addButton("1012", "&Black List...", true);
    addButton("1013", "&White List...", false);
    // The stretch keeps the controls together at the top of the page.
    layout->addStretch(1);
}

void CPopupKillerPage::Apply()
{
    CSettings& settings = AppSettings();
    // Each box writes 1 when ticked and 0 otherwise, matching the test for 1 used when it was
    // read.
    settings.SetInt(QStringLiteral("AutoClosePopup"), m_pBlock->isChecked() ? 1 : 0);
    settings.SetInt(QStringLiteral("BeepPopup"), m_pBeep->isChecked() ? 1 : 0);
    settings.SetInt(QStringLiteral("AutoCloseFilter"), m_pSiteFilter->isChecked() ? 1 : 0);
}
