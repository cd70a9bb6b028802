/*
 * Converts the page's form descriptions, delivered as JSON, into CFormElement values, and turns
 * these into either fields to save or fill actions sent back as compact JSON. Each element is
 * classified by tag and type; saving and filling both go through that kind, treating checkboxes
 * and radios by their value attribute and selects by their option texts joined with "|". The form
 * and element indexes from the description are carried into each fill action so the page can find
 * the element again.
 */
#include "forms/formdata/FormElements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The value attribute a box stands for: without one the engine reports
// "on", and that is what saving stores.
QString BoxValue(const CFormElement& element)
{
    return element.hasValueAttribute ? element.valueAttribute : QStringLiteral("on");
}

CFormElement ElementFromJson(const QJsonObject& object, int form, int index)
{
    CFormElement element;
    element.form = form;
    element.index = index;
    // Tag and type are lower-cased so classification ignores case; names keep their case because
    // form data lookups are exact.
    element.tag = object.value(QStringLiteral("tag")).toString().toLower();
    element.type = object.value(QStringLiteral("type")).toString().toLower();
    element.name = object.value(QStringLiteral("name")).toString();
    element.value = object.value(QStringLiteral("value")).toString();
    element.checked = object.value(QStringLiteral("checked")).toBool();
    const QJsonValue attribute = object.value(QStringLiteral("valueAttr"));
    // Only a JSON string counts as a present attribute, so a missing key or null gives the "on"
    // default.
    element.hasValueAttribute = attribute.isString();
    element.valueAttribute = attribute.toString();
    const QJsonArray options = object.value(QStringLiteral("options")).toArray();
    for (const QJsonValue& option : options) {
        const QJsonObject o = option.toObject();
        element.options.append({o.value(QStringLiteral("text")).toString(),
                                o.value(QStringLiteral("selected")).toBool()});
    }
    return element;
}

}  // namespace

EFormElementKind FormElementKind(const CFormElement& element)
{
    if (element.tag == QLatin1String("textarea")) {
        return EFormElementKind::TextArea;
    }
    if (element.tag == QLatin1String("select")) {
        return EFormElementKind::Select;
    }
    // Elements other than textarea, select and input, e.g. button, are neither saved nor filled.
    if (element.tag != QLatin1String("input")) {
        return EFormElementKind::Other;
    }
    const QString& type = element.type;
    if (type == QLatin1String("checkbox")) {
        return EFormElementKind::CheckBox;
    }
    if (type == QLatin1String("radio")) {
        return EFormElementKind::Radio;
    }
    if (type == QLatin1String("file")) {
        return EFormElementKind::File;
    }
    if (type == QLatin1String("hidden") || type == QLatin1String("submit") ||
        type == QLatin1String("reset") || type == QLatin1String("button") ||
        type == QLatin1String("image")) {
        return EFormElementKind::Other;
    }
    // Text, password and every newer or unknown type are typed into.
    return EFormElementKind::TextInput;
}

bool IsPasswordField(const CFormElement& element)
{
    return element.tag == QLatin1String("input") && element.type == QLatin1String("password");
}

bool SaveValueOf(const CFormElement& element, QString* value)
{
    // An unnamed element has no key to be stored under.
    if (element.name.isEmpty()) {
        return false;
    }
    switch (FormElementKind(element)) {
        case EFormElementKind::TextInput:
        case EFormElementKind::TextArea:
        case EFormElementKind::File:
            *value = element.value;
            return true;
        case EFormElementKind::CheckBox:
        case EFormElementKind::Radio:
            // An unchecked box or radio saves nothing, so only the chosen radio of a group is
            // stored under the group's name.
            if (!element.checked) {
                return false;
            }
            *value = BoxValue(element);
            return true;
        case EFormElementKind::Select: {
            QString texts;
            for (const CFormOption& option : element.options) {
                if (option.selected) {
                    texts += option.text + QLatin1Char('|');
                }
            }
            // Selected option texts are joined with "|", e.g. "Red" and "Blue" give "Red|Blue";
            // with nothing selected the value is empty but still saved.
            texts.chop(texts.isEmpty() ? 0 : 1);
            *value = texts;
            return true;
        }
        case EFormElementKind::Other:
            break;
    }
    return false;
}

QList<CSavedField> SavedFields(const QList<CFormElement>& elements)
{
    QList<CSavedField> fields;
    for (const CFormElement& element : elements) {
        QString value;
        // Names the file format cannot hold are left out, and passwords are marked secret so
        // merging shows them masked.
        if (IsStorableFieldName(element.name) && SaveValueOf(element, &value)) {
            fields.append({element.name, value, IsPasswordField(element)});
        }
    }
    return fields;
}

QList<CFillAction> FillActions(const QList<CFormElement>& elements, const CFormDataList& data,
                               bool skipPasswords)
{
    QList<CFillAction> actions;
    for (const CFormElement& element : elements) {
        if (element.name.isEmpty()) {
            continue;
        }
        const CFormEntry* entry = data.Find(element.name);
        if (!entry) {
            continue;
        }
        CFillAction action;
        action.form = element.form;
        action.index = element.index;
        switch (FormElementKind(element)) {
            case EFormElementKind::TextInput:
                // Password inputs are skipped when skipPasswords is set; other text inputs and
                // text areas get the stored value.
                if (skipPasswords && IsPasswordField(element)) {
                    continue;
                }
                [[fallthrough]];
            case EFormElementKind::TextArea:
                action.what = CFillAction::EWhat::SetValue;
                action.value = entry->value;
                break;
            case EFormElementKind::CheckBox:
            case EFormElementKind::Radio:
                // A box gets a Check action only when the stored value equals its value, which for
                // a radio group picks the one whose value was saved; non-matching boxes get no
                // action at all.
                if (BoxValue(element) != entry->value) {
                    continue;
                }
                action.what = CFillAction::EWhat::Check;
                break;
            case EFormElementKind::Select: {
                action.what = CFillAction::EWhat::Select;
                // Wrapping both sides in "|" matches whole option texts: stored "Red|Blue" becomes
                // "|Red|Blue|", which contains "|Red|" but not "|Re|". One flag is sent per
                // option, in option order.
                const QString wrapped = QLatin1Char('|') + entry->value + QLatin1Char('|');
                for (const CFormOption& option : element.options) {
                    action.selected.append(
                        wrapped.contains(QLatin1Char('|') + option.text + QLatin1Char('|')));
                }
                break;
            }
            case EFormElementKind::File:
            case EFormElementKind::Other:
                continue;
        }
        actions.append(action);
    }
    return actions;
}

bool ParseFormDescriptions(const QString& json, QList<CFormDescription>* forms)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Invalid JSON or a top level that is not an array leaves `forms` untouched and returns false.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return false;
    }
    forms->clear();
    const QJsonArray array = document.array();
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        CFormDescription form;
        // A missing index reads as 0.
        const int formIndex = object.value(QStringLiteral("index")).toInt();
        form.name = object.value(QStringLiteral("name")).toString();
        const QJsonArray elements = object.value(QStringLiteral("elements")).toArray();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            form.elements.append(
                ElementFromJson(elements.at(i).toObject(), formIndex, static_cast<int>(i)));
        }
        forms->append(form);
    }
    return true;
}

QString FillActionsJson(const QList<CFillAction>& actions)
{
    QJsonArray array;
    for (const CFillAction& action : actions) {
        QJsonObject object;
        // Short keys: f form index, e element index, k kind, v value, s selection flags.
        object.insert(QStringLiteral("f"), action.form);
        object.insert(QStringLiteral("e"), action.index);
        switch (action.what) {
            case CFillAction::EWhat::SetValue:
                object.insert(QStringLiteral("k"), QStringLiteral("value"));
                object.insert(QStringLiteral("v"), action.value);
                break;
            case CFillAction::EWhat::Check:
                object.insert(QStringLiteral("k"), QStringLiteral("check"));
                break;
            case CFillAction::EWhat::Select: {
                object.insert(QStringLiteral("k"), QStringLiteral("select"));
                QJsonArray selected;
                for (bool flag : action.selected) {
                    selected.append(flag);
                }
                object.insert(QStringLiteral("s"), selected);
                break;
            }
        }
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
