#pragma once
#include "core/ui/AmountBox.h"
#include <QLineEdit>

// The boxes of edit windows and filter panels, named after the component they stand for, so that
// windows can be read beside their description and tests find them by name.
inline QLineEdit* namedTextBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

inline AmountBox* namedAmountBox(QWidget* parent, const QString& name, AmountBox::Kind kind = AmountBox::Kind::Amount)
{
    auto* a = new AmountBox(kind, parent);
    a->setObjectName(name);
    return a;
}
