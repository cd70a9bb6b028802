#pragma once

// The program's one application-wide style: the desktop's style with the
// program's own touches on top. A skin's menu colours are painted here, so
// that every menu shows them (a style set on single menus would miss some).

#include <QColor>
#include <QProxyStyle>

struct CMenuColours
{
    // Invalid colours keep the base style's.
    QColor back;
    QColor iconBack;
    QColor selectedBack;
    QColor text;
    QColor selectedText;

    bool IsSet() const
    {
        return back.isValid() || iconBack.isValid() || selectedBack.isValid() || text.isValid() ||
               selectedText.isValid();
    }
};

class CAppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    CAppStyle();
    ~CAppStyle() override;

    // The installed style, or nullptr before Install().
    static CAppStyle* Current();
    // Makes a new CAppStyle the application's style.
    static CAppStyle* Install();

    void SetMenuColours(const CMenuColours& colours);
    const CMenuColours& MenuColours() const { return m_menu; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    CMenuColours m_menu;
};
