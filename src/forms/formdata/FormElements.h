#pragma once

// What saving and filling decide about a form's elements, without a page:
// the page's describe script reports each element (FormPage.h), these rules
// pick the value it saves and what a fill does to it, and the apply script
// only carries the actions out.

#include <QList>
#include <QString>

#include "forms/formdata/FormData.h"

enum class EFormElementKind { TextInput, CheckBox, Radio, File, TextArea, Select, Other };

struct CFormOption
{
    QString text;
    bool selected = false;
};

// One element of a form's elements collection, as the page reports it.
struct CFormElement
{
    int form = 0;   // the form's index in the document's forms collection
    int index = 0;  // the element's index in that form's elements
    QString tag;    // lower case: "input", "select", "textarea", ...
    QString type;   // lower case
    QString name;   // the name attribute; empty when absent or empty
    QString value;
    bool checked = false;
    bool hasValueAttribute = false;
    QString valueAttribute;
    QList<CFormOption> options;
};

// A form as the describe script reports it.
struct CFormDescription
{
    QString name;  // the form's name attribute
    QList<CFormElement> elements;
};

EFormElementKind FormElementKind(const CFormElement& element);
bool IsPasswordField(const CFormElement& element);

// The value an element saves; false when it saves none (no name, an
// unchecked box, a button, a hidden field ...).
bool SaveValueOf(const CFormElement& element, QString* value);

// One field saved from a form.
struct CSavedField
{
    QString name;
    QString value;
    bool secret = false;  // a password field
};
// The fields a form saves, in element order. Names the file format cannot
// hold are left out.
QList<CSavedField> SavedFields(const QList<CFormElement>& elements);

// What a fill does to one element.
struct CFillAction
{
    enum class EWhat { SetValue, Check, Select };
    int form = 0;
    int index = 0;
    EWhat what = EWhat::SetValue;
    QString value;         // SetValue
    QList<bool> selected;  // Select: one flag per option
    bool operator==(const CFillAction& other) const = default;
};

// The actions that fill `elements` from `data`; with `skipPasswords` password
// fields are left alone. Elements whose name is not found, file inputs and
// other elements get none; a box is only ever checked, never cleared.
QList<CFillAction> FillActions(const QList<CFormElement>& elements, const CFormDataList& data,
                               bool skipPasswords);

// The describe script's JSON answer: the forms, in order. False when the
// text is not such an answer.
bool ParseFormDescriptions(const QString& json, QList<CFormDescription>* forms);
// The actions as the apply script reads them.
QString FillActionsJson(const QList<CFillAction>& actions);
