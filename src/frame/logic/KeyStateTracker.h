#pragma once

// The keyboard state that decides where a new site opens and whether it comes
// to the front. Qt answers the modifier keys but cannot tell whether a letter
// key is physically down, so one application-wide event filter follows the
// key events and remembers Shift, Ctrl, Alt and the letters N, M and T (the
// keys of New, Duplicate and New Tab).

#include <QObject>

class QCoreApplication;

struct CKeyState
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool n = false;
    bool m = false;
    bool t = false;

    bool operator==(const CKeyState&) const = default;
};

class CKeyStateTracker : public QObject
{
    Q_OBJECT
public:
    explicit CKeyStateTracker(QObject* parent = nullptr);

    // The program's tracker.
    static CKeyStateTracker& Instance();

    // Starts following the key events of `app` (once; a second call does nothing).
    void Install(QCoreApplication* app);

    CKeyState Current() const { return m_state; }
    // Forgets every key (used when the application loses the keyboard).
    void Reset() { m_state = CKeyState(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKeyState m_state;
    QCoreApplication* m_pApp = nullptr;
};
