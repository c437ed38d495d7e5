#include "widgets.h"

#include <QValidator>

namespace {

const QString PREFIX = QStringLiteral("0x");

bool is_hex_digit(QChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0x" and then at most limit hexadecimal digits (limit 0: any number).
// What is typed or pasted is brought into that form when it can be: a text
// of its own "0x" and blanks around it (as copied from elsewhere), or one
// that replaced the prefix too, keeps its digits after our "0x". Erasing a
// character of the prefix is refused.
class HEX_VALIDATOR : public QValidator
{
public:
    HEX_VALIDATOR(int limit, QLineEdit* edit) : QValidator(edit), m_limit(limit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        QString rest;
        if (input.startsWith(PREFIX))
            rest = input.mid(PREFIX.size());
        else if (erases_prefix(input))
            return Invalid;
        else
            rest = input;
        rest = rest.trimmed();
        if (rest.startsWith(PREFIX, Qt::CaseInsensitive))
            rest.remove(0, PREFIX.size());
        if (m_limit > 0 && rest.size() > m_limit)
            return Invalid;
        for (QChar c : rest)
            if (!is_hex_digit(c))
                return Invalid;
        if (input != PREFIX + rest)
        {
            input = PREFIX + rest;
            pos = input.size();
        }
        return Acceptable;
    }

private:
    // True when the input is the text before with characters of the prefix
    // taken away (Delete or Backspace on "0x").
    bool erases_prefix(const QString& input) const
    {
        QString digits = m_before.mid(PREFIX.size());
        return m_before.startsWith(PREFIX) &&
               (input == digits || input == PREFIX.left(1) + digits || input == PREFIX.mid(1) + digits);
    }

    int m_limit;
    QString m_before;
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
    // QLineEdit::setText, called through the base, takes a text the validator
    // refuses as it stands: bring it back into form.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        QString digits = digits_of(text, m_digits);
        if (text != PREFIX + digits)
            setText(digits);
    });
}

VFCQ_HEX_EDIT::~VFCQ_HEX_EDIT() = default;

void VFCQ_HEX_EDIT::setText(const QString& text)
{
    QLineEdit::setText(PREFIX + digits_of(text, m_digits));
}

void VFCQ_HEX_EDIT::set_value(unsigned int value)
{
    // A value wider than the limit keeps its low digits, as a narrower
    // register would: the high digits alone would be another number.
    QString digits = QString::number(value, 16);
    setText(m_digits > 0 ? digits.right(m_digits) : digits);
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
