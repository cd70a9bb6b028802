#pragma once

// File > Open (dialog 173): an address or a file to open. The editable combo
// box (1082) lists the typed addresses and completes from them and from the
// address history by prefix, as the address box does (Tab takes the
// highlighted completion); the browse button (1081) picks a file; the prompt
// (1155) names the program.

#include <QDialog>
#include <QStringList>

#include "address/AddressCompletion.h"

class CCommandRunner;
class CRegistry;
class CUrlHistory;
class QComboBox;
class QCompleter;
class QStringListModel;

class COpenDialog : public QDialog
{
    Q_OBJECT
public:
    // `history` may be null: the completer then offers the typed addresses only.
    explicit COpenDialog(QWidget* parent = nullptr, CUrlHistory* history = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    QComboBox* AddressBox() const { return m_pAddress; }
    QCompleter* Completer() const { return m_pCompleter; }

    // The typed addresses: values "url1", "url2", ... under
    // HKCU\Software\Microsoft\Internet Explorer\TypedUrls, up to the first
    // missing one, each read whole.
    static QStringList ReadTypedUrls(const CRegistry& registry);
    // The file dialog filter of the browse button.
    static QString BrowseFilter();

    // The Open command: shows the dialog and, on OK with text, completes it
    // with the modifiers held at that moment and runs it.
    static void RunOpenCommand(QWidget* parent, CCommandRunner& runner, CUrlHistory* history);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Browse();

    QComboBox* m_pAddress = nullptr;
    QCompleter* m_pCompleter = nullptr;
    QStringListModel* m_pCandidates = nullptr;
    CAddressCandidates m_candidates;
};
