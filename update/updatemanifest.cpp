/*
 * Parses an update manifest with json-c into section records. Each member of the root object names
 * a section and carries an integer array of offset, length and a third number. Members this band
 * does not take are skipped after the array check, but every member that is taken must hold
 * integers only. The parsed root is released when parse returns.
 */
#include "updatemanifest.h"

#include "updatesectiontable.h"

#include <json-c/json.h>

#include <QDebug>

#include <memory>

namespace {
struct JsonDeleter
{
    void operator()(json_object* object) const { json_object_put(object); }
};

void traceUnexpectedItem(json_object* value)
{
    switch (json_object_get_type(value)) {
    case json_type_boolean:
        qDebug() << "json_type_boolean";
        qDebug("value: %s", json_object_get_boolean(value) ? "true" : "false");
        break;
    case json_type_double:
        qDebug() << "json_type_double";
        qDebug("          value: %lf", json_object_get_double(value));
        break;
    case json_type_int:
        qDebug() << "json_type_int";
        qDebug("          value: %d", json_object_get_int(value));
        break;
    case json_type_string:
        qDebug() << "json_type_string";
        qDebug("          value: %s", json_object_get_string(value));
        break;
    default:
        qDebug() << "json_type_other";
        break;
    }
}

// Elements past the array's end read as 0.
qint64 element(json_object* array, size_t index)
{
    // An array of one element, for example [5], yields offset 5 and gives 0 for both the length
    // and the third number.
    json_object* item = index < json_object_array_length(array) ? json_object_array_get_idx(array, index) : nullptr;
    return item ? json_object_get_int64(item) : 0;
}

bool allIntegers(json_object* array)
{
    for (size_t i = 0; i < json_object_array_length(array); ++i) {
        if (!json_object_is_type(json_object_array_get_idx(array, i), json_type_int)) {
            qDebug() << "Unexpected item in json value.";
            return false;
        }
    }
    return true;
}
} // namespace

bool UpdateManifest::parse(const QByteArray& text, bool band900, UpdateSectionTable* table)
{
    json_tokener_error parseError = json_tokener_success;
    const std::unique_ptr<json_object, JsonDeleter> root(json_tokener_parse_verbose(text.constData(), &parseError));
    if (!root || !json_object_is_type(root.get(), json_type_object))
        return false;
    // A non-array value fails the whole parse, even for a member the band would skip. Its type and
    // value go to the debug log first.
    json_object_object_foreach(root.get(), key, value)
    {
        if (!json_object_is_type(value, json_type_array)) {
            traceUnexpectedItem(value);
            qDebug() << "Unexpected item in json header.";
            return false;
        }
        const int id = UpdateSectionTable::idForMember(QString::fromUtf8(key), band900);
        if (id < 0)
            continue;
        if (!allIntegers(value))
            return false;
        // Only members the band maps are written; sections the manifest omits keep whatever the
        // table already held.
        UpdateSection& section = table->section(static_cast<UpdateSectionTable::Id>(id));
        section.targetCode = UpdateSectionTable::kind(static_cast<UpdateSectionTable::Id>(id)).targetCode;
        section.offset = element(value, 0);
        section.length = element(value, 1);
        section.reserved = element(value, 2);
    }
    return true;
}
