#include "widgets.h"

#include <QValidator>

namespace {

const QString PREFIX = QStringLiteral("0x");

bool is_hex_digit(QChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0x" and then at most limit hexadecimal digits (limit 0: any number).
class HEX_VALIDATOR : public QValidator
{
public:
    HEX_VALIDATOR(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}

    State validate(QString& input, int&) const override
    {
        if (!input.startsWith(PREFIX))
            return Invalid;
        int digits = input.size() - PREFIX.size();
        if (m_limit > 0 && digits > m_limit)
            return Invalid;
        for (int i = PREFIX.size(); i < input.size(); ++i)
            if (!is_hex_digit(input[i]))
                return Invalid;
        return Acceptable;
    }

private:
    int m_limit;
};

// The hexadecimal digits of a text given with or without "0x", cut to the limit.
QString digits_of(const QString& text, int limit)
{
    QString rest = text.trimmed();
    if (rest.startsWith(PREFIX, Qt::CaseInsensitive))
        rest.remove(0, PREFIX.size());
    QString digits;
    for (QChar c : rest)
        if (is_hex_digit(c) && (limit <= 0 || digits.size() < limit))
            digits.append(c);
    return digits;
}

}  // namespace

VFCQ_HEX_EDIT::VFCQ_HEX_EDIT(int digits, QWidget* parent) : QLineEdit(parent), m_digits(digits < 0 ? 0 : digits)
{
    setValidator(new HEX_VALIDATOR(m_digits, this));
    QLineEdit::setText(PREFIX);
}

VFCQ_HEX_EDIT::~VFCQ_HEX_EDIT() = default;

void VFCQ_HEX_EDIT::setText(const QString& text)
{
    QLineEdit::setText(PREFIX + digits_of(text, m_digits));
}

void VFCQ_HEX_EDIT::set_value(unsigned int value)
{
    setText(QString::number(value, 16));
}

unsigned int VFCQ_HEX_EDIT::get_hex_uint() const
{
    QString digits = get_hex_string().right(8);
    return digits.isEmpty() ? 0u : digits.toUInt(nullptr, 16);
}

QString VFCQ_HEX_EDIT::get_hex_string() const
{
    return digits_of(text(), 0);
}

int VFCQ_HEX_EDIT::get_digit_limit() const
{
    return m_digits;
}
