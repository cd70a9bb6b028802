#pragma once

// The tip of the day, from tips.txt in the program folder: tips are separated
// by lines that read "<next tip>" after trimming.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// Splits the file's lines into tips, each its lines joined by line feeds.
QStringList ParseTips(const QStringList& lines);
// The tip shown first: the one after "TipNum", kept within the tips.
int FirstTipIndex(int tipNum, int count);

class CTipsDialog : public QDialog
{
    Q_OBJECT
public:
    CTipsDialog(const QStringList& tips, int tipNum, bool showTip, QWidget* parent = nullptr);

    int Index() const { return m_nIndex; }
    bool ShowTipChecked() const;
    void ShowTip(int index);

private:
    QStringList m_tips;
    int m_nIndex = 0;
    QPlainTextEdit* m_pText = nullptr;
    QCheckBox* m_pShowTip = nullptr;
};

// Shows the dialog over the active window and stores "TipNum" and "ShowTip".
void ShowTipsDialog();
