#ifndef QORKIT_PORTVALIDATOR_H
#define QORKIT_PORTVALIDATOR_H

#include "qorkit_global.h"

#include <QValidator>

// A port field holds digits only. A blank typed or pasted with them is left
// out (" 64004" becomes 64004), and a key or a paste that would put
// anything else in the field is refused. What is typed is never cut to
// fit: whether the digits are a port is for the field's reader to say
// (parsePort), so "70000" stays in the field and the dialog's OK refuses
// it, saying why. An empty field is Intermediate.
class QORKIT_EXPORT PortValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PortValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

#endif // QORKIT_PORTVALIDATOR_H
