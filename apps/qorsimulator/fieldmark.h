#pragma once

#include "coordinate.h"

#include <QGeoCoordinate>
#include <QLineEdit>

#include <initializer_list>

// The dialogs show a rejected entry in red text and nothing else; an entry
// found good loses the mark again.
inline void markField(QWidget *field, bool good)
{
    field->setStyleSheet(good ? QString() : QStringLiteral("color: red;"));
}

// The coordinate written across the fields (one text, or latitude then
// longitude), stored only when it parses; every field is marked either way.
inline bool readCoordinate(std::initializer_list<QLineEdit *> fields, QGeoCoordinate *coordinate)
{
    QString text;
    for (const QLineEdit *field : fields)
        text += field->text();
    const QGeoCoordinate position = parseCoordinate(text);
    for (QLineEdit *field : fields)
        markField(field, position.isValid());
    if (position.isValid())
        *coordinate = position;
    return position.isValid();
}
