#pragma once

// CHttpDownloadDlg (dialog 301): a progress bar (1122) and Cancel (2) over
// one transfer, centred on the screen. It shows the transfer only; whoever
// runs the transfer feeds it and listens for Cancel.

#include <QDialog>

class QProgressBar;

class CHttpDownloadDlg : public QDialog
{
    Q_OBJECT
public:
    // The range when the size is not known.
    static constexpr qint64 kUnknownSize = 1000000000;

    // With a parent, the dialog hides while the parent's window is hidden
    // by the program (the exit step hides the browser while downloads end)
    // and shows again with it.
    explicit CHttpDownloadDlg(QWidget* parent = nullptr);

    // Shows the dialog at once, centred on the screen.
    void ShowCentred();
    // Total bytes expected (<= 0: unknown) and bytes so far; totals beyond
    // the bar's int range are scaled down.
    void SetTotal(qint64 total);
    void SetReceived(qint64 received);
    qint64 Total() const { return m_nTotal; }

signals:
    // The user pressed Cancel (or Escape, or closed the window).
    void Cancelled();

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bHiddenWithParent = false;
    QProgressBar* m_pBar = nullptr;
    qint64 m_nTotal = kUnknownSize;
    qint64 m_nScale = 1;
};
