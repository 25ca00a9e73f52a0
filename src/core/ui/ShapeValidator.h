#pragma once
#include <QRegularExpression>
#include <QValidator>
#include <functional>

// Accepts the shape of a value while it is typed (a date, a time): nothing or a whole value is
// acceptable, the beginning of one intermediate, anything else is refused.
class ShapeValidator : public QValidator {
public:
    ShapeValidator(const QString& shape, std::function<bool(const QString&)> whole, QObject* parent)
        : QValidator(parent), m_shape(shape), m_whole(std::move(whole))
    {
    }
    State validate(QString& input, int&) const override
    {
        const QString t = input.trimmed();
        if (t.isEmpty())
            return Acceptable;
        if (!m_shape.match(t).hasMatch())
            return Invalid;
        return m_whole(t) ? Acceptable : Intermediate;
    }

private:
    QRegularExpression m_shape;
    std::function<bool(const QString&)> m_whole;
};
