/*
 * Builds file dialog filters from the extension catalogue, makes signal connections that report
 * failure in the log, and converts strings. The filter's flags are positions in an editor kind's
 * type list, so reordering that list changes what callers select.
 */
#include "widgets.h"

#include <filepaths.h>

#include <QDebug>

namespace {

// Extension types (of the extension catalogue) of each editor kind.
struct EDITOR_KIND
{
    unsigned kind;
    std::vector<FIO_EXTENSION_TYPE> types;
};

const std::vector<EDITOR_KIND>& editor_kinds()
{
    static const std::vector<EDITOR_KIND> kinds = {
        {VFCQ_EDITOR_PROGRAMMING_FILES, {84, 85, 86, 87, 113, 108, 91}},
    };
    return kinds;
}

}  // namespace

QString vfcq_create_filter(unsigned flags, const QString& description, unsigned kind)
{
    QStringList patterns;
    for (const EDITOR_KIND& entry : editor_kinds())
    {
        if (entry.kind != kind)
            continue;
        // Bit i selects types[i]: flags 5 (bits 0 and 2) picks types 84 and 86. The bound of 32
        // keeps the shift within the width of the flags.
        for (size_t i = 0; i < entry.types.size() && i < 32; ++i)
            if (flags & (1u << i))
                patterns << QStringLiteral("*") + QString::fromStdString(fio_get_extension_string(entry.types[i]));
    }
    // An unknown kind, or flags that select nothing, shows all files.
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return description + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

bool vfcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver,
                       const char* method, Qt::ConnectionType type, const char* file, int line)
{
    if (sender && receiver && signal && method && QObject::connect(sender, signal, receiver, method, type))
        return true;
    qWarning("vfcq_safe_connect: cannot connect signal %s to %s (%s, line %d)", signal ? signal : "(null)",
             method ? method : "(null)", file ? file : "(unknown)", line);
    return false;
}

std::string vfcq_qstring_to_stl_string(const QString& text)
{
    return text.toStdString();
}
