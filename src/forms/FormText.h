#pragma once

// Texts shared by the features that put values into page forms: the
// form-encoded text pages hand back ("a=1&b=x+y%21"), and the script lines
// that fill fields through the page script FillFormField.js.

#include <QList>
#include <QPair>
#include <QString>

using CFormPair = QPair<QString, QString>;  // a field name and its value

// "+" becomes a space and "%" with two hexadecimal digits the character of
// that code (0 to 255); everything else stays as it is.
QString UrlDecodeForm(const QString& text);

// Fields separated by "&" (runs count as one), each split at its first "=";
// both parts are decoded. A field without "=" is skipped.
QList<CFormPair> ParseFormDataText(const QString& text);

// The reverse, for handing a set back as one text: "%", "&", "=", "+", CR and
// LF are written as "%" and two hexadecimal digits, everything else raw.
QString EncodeFormDataText(const QList<CFormPair>& pairs);

// One line per pair, "FillFormField(document,0,<name>,<value>);" and a line
// feed, the name and value as JavaScript string literals.
QString FillFormFieldLines(const QList<CFormPair>& pairs);
