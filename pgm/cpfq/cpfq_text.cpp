#include "cpfq_text.h"

#include "cpfq.h"
#include "pgm_device.h"

namespace {

bool is_blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

bool cpfq_is_velmont_device_name(const QString& name)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name.toLocal8Bit().toStdString(), nullptr);
    if (device && !device->is_user_device())
        return true;
    return name.compare(QString::fromStdString(CPFQ_UFM_STR), Qt::CaseInsensitive) == 0 ||
           name.compare(QString::fromStdString(CPFQ_CFM_STR), Qt::CaseInsensitive) == 0;
}

QString get_rid_white_space(const QString& text)
{
    int first = 0, end = text.size();
    while (first < end && is_blank(text[first]))
        ++first;
    while (end > first && is_blank(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}
