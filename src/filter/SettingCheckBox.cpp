/*
 * Makes the options-page check boxes that mirror a 0/1 setting and places each one in the page's
 * layout.
 */
#include "filter/SettingCheckBox.h"

#include <QBoxLayout>
#include <QCheckBox>

#include "app/Settings.h"
#include "language/Translate.h"

QCheckBox* AddSettingCheckBox(QWidget* page, QBoxLayout* layout, const char* id, const char* text,
                              const char* setting)
{
    auto* box = new QCheckBox(Translate(QString::fromLatin1(text)), page);
    box->setObjectName(QLatin1String(id));
    // Only exactly 1 ticks the box. Any other value, such as 0 or 2, leaves it clear.
    box->setChecked(AppSettings().Int(QLatin1String(setting)) == 1);
    layout->addWidget(box);
    return box;
}
