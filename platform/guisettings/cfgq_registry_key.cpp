#include "guisettings.h"

#include "cfgq_gui_ini.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <mutex>
#include <set>

using namespace cfgq_detail;

namespace {

QString file_path()
{
    return QString::fromStdString(cfgq_get_gui_ini_file_path());
}

QVariant as_bool(const QString& text)
{
    QString lower = text.toLower();
    if (lower == "true" || lower == "1" || lower == "on" || lower == "yes")
        return QVariant(true);
    if (lower == "false" || lower == "0" || lower == "off" || lower == "no")
        return QVariant(false);
    return QVariant();
}

// The text as a number of the type, or an invalid value.
template <class NUMBER>
QVariant as_number(const QString& text, NUMBER (QString::*read)(bool*, int) const)
{
    bool ok = false;
    NUMBER value = (text.*read)(&ok, 10);
    return ok ? QVariant::fromValue(value) : QVariant();
}

// The stored text read as the preset's type (see the header).
QVariant converted(const QString& text, const QVariant& preset)
{
    switch (static_cast<int>(preset.type()))
    {
    case QMetaType::Bool:
        return as_bool(text);
    case QMetaType::Int:
        return as_number<int>(text, &QString::toInt);
    case QMetaType::UInt:
        return as_number<unsigned>(text, &QString::toUInt);
    case QMetaType::LongLong:
        return as_number<qlonglong>(text, &QString::toLongLong);
    case QMetaType::ULongLong:
        return as_number<qulonglong>(text, &QString::toULongLong);
    default:
        return QVariant(text);
    }
}

// False when the value has no text a line can hold: no value, one that is
// no single text (a list), or a text with a NUL character, which would make
// the whole file unreadable.
bool stored_text(const QVariant& value, QString* text)
{
    if (static_cast<int>(value.type()) == QMetaType::Bool)
    {
        *text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    }
    QVariant copy = value;
    if (!copy.isValid() || !copy.convert(QMetaType::QString))
        return false;
    *text = copy.toString();
    return !text->contains(QChar(0));
}

// A value that did not reach the file, said once a run for each name.
bool not_stored(const QString& path, const QString& name, const QString& why)
{
    static std::mutex mutex;
    static std::set<QString> said;
    std::lock_guard<std::mutex> lock(mutex);
    if (said.insert(path + '\n' + name).second)
        qWarning("GUI settings: the value \"%s\" is not stored in %s: %s", qUtf8Printable(name), qUtf8Printable(path),
                 qUtf8Printable(why));
    return false;
}

// Names that a line of the file can hold.
bool is_storable_name(const QString& name)
{
    return !name.isEmpty() && name == name.trimmed() && !name.contains('=') && !name.contains('\n') &&
           !name.contains('\r') && !name.startsWith('[') && !name.startsWith(';') && !name.startsWith('#');
}

}  // namespace

CFGQ_REGISTRY_KEY::CFGQ_REGISTRY_KEY(int sub_key) : m_sub_key(sub_key) {}

int CFGQ_REGISTRY_KEY::get_sub_key() const
{
    return m_sub_key;
}

bool CFGQ_REGISTRY_KEY::get_value(const char* name, QVariant* value) const
{
    if (!name || !value)
        return false;
    READ_RESULT file;
    {
        std::lock_guard<std::mutex> lock(gui_ini_mutex());
        file = read_gui_ini(file_path());
    }
    auto section = file.sections.find(QString::number(m_sub_key));
    if (section == file.sections.end())
        return false;
    auto stored = section->second.find(QString::fromUtf8(name));
    if (stored == section->second.end())
        return false;
    *value = converted(stored->second, *value);
    return true;
}

bool CFGQ_REGISTRY_KEY::set_value(const char* name, const QVariant& value)
{
    QString key = QString::fromUtf8(name ? name : "");
    if (!is_storable_name(key))
    {
        qWarning("GUI settings: the name \"%s\" cannot be stored", qUtf8Printable(key));
        return false;
    }
    QString text;
    if (!stored_text(value, &text))
    {
        qWarning("GUI settings: the value of \"%s\" cannot be stored as text", qUtf8Printable(key));
        return false;
    }
    std::lock_guard<std::mutex> lock(gui_ini_mutex());
    QString path = file_path();
    // Windows of other processes write the same file: one at a time, so
    // that none of them loses what another has just written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile other_writers(path + QStringLiteral(".lock"));
    other_writers.setStaleLockTime(30000);
    if (!other_writers.tryLock(10000))
    {
        if (other_writers.error() == QLockFile::LockFailedError)
            qWarning("GUI settings file %s is locked by another program", qUtf8Printable(path));
        else
            qWarning("GUI settings file %s cannot be written: its folder takes no files", qUtf8Printable(path));
        return false;
    }
    READ_RESULT file = read_gui_ini(path);
    // A file that is there but cannot be read may hold any number of values
    // (or be a pipe or a folder the user put there): it is left as it is.
    if (!file.unreadable.isEmpty())
        return not_stored(path, key, QStringLiteral("the file cannot be read (%1), so nothing is written over it")
                                         .arg(file.unreadable));
    if (file.damaged)
    {
        // Keep what was there for whoever wants to look at it; without a
        // copy kept, nothing is written over it.
        // An older copy kept there goes only when this one takes its place.
        const QString aside = path + QStringLiteral(".damaged");
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
            return not_stored(path, key,
                              QStringLiteral("the damaged file cannot be kept aside as %1, so nothing is written over it")
                                  .arg(aside));
    }
    file.sections[QString::number(m_sub_key)][key] = text;
    return write_gui_ini(path, file.sections);
}
