#pragma once

// CHtmlDialog: a small dialog that shows one of the program's local pages
// (the About box, the donation page) and exchanges form values with it. When
// the page has loaded, its fields are filled from the dialog's set through
// FillFormField.js; the page's links drive the dialog: "cmd://ok" reads the
// page's form back into the set and closes with OK, "cmd://cancel" closes
// with Cancel, "cmd://gohome" opens the product's home page in a site and
// keeps the dialog open.

#include <QDialog>
#include <QPointer>

#include "forms/FormText.h"
#include "view/BrowserControl.h"

class CHtmlDialog : public QDialog, public IBrowserEvents
{
    Q_OBJECT
public:
    // Shows `page` (a local file) in a control of its own, or in `control`
    // when given (tests hand in a fake; the dialog takes it over).
    CHtmlDialog(const QString& page, QList<CFormPair> set, QWidget* parent = nullptr,
                CBrowserControl* control = nullptr);
    ~CHtmlDialog() override;

    // The form data set: as given, and after OK as the page's form left it.
    const QList<CFormPair>& FormData() const { return m_set; }
    CBrowserControl* Control() const { return m_pControl; }

    // Shows the dialog and waits. The set read back, as form-encoded text,
    // when it closed with OK and the set is not empty; otherwise "".
    static QString Show(const QString& page, const QList<CFormPair>& set = {},
                        QWidget* parent = nullptr);

    void BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                         const QByteArray& postData, const QString& headers, bool isTopFrame,
                         bool& cancel) override;
    void DocumentComplete(const QString& url, bool isTopFrame) override;

signals:
    // The set was filled into the page.
    void Filled(bool ok);

private:
    void ReadBackAndAccept();

    QPointer<CBrowserControl> m_pControl;
    QList<CFormPair> m_set;
    bool m_bReading = false;
};
