#pragma once

#include <QWidget>

// The dialogs show a rejected entry in red text and nothing else; an entry
// found good loses the mark again.
inline void markField(QWidget *field, bool good)
{
    field->setStyleSheet(good ? QString() : QStringLiteral("color: red;"));
}
