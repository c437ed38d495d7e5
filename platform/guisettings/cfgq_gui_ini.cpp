/*
 * The GUI settings are kept in one UTF-8 file of sections with name=value lines, which is read and
 * written here as a whole. Reading tells three failures apart: a missing file gives an empty
 * result, one that cannot be read gives the reason, and one that does not parse is marked damaged.
 * Writing goes to a temporary file that replaces the old one only when complete. The read and
 * write functions do not take gui_ini_mutex() themselves; holding it is up to their callers.
 */
#include "cfgq_gui_ini.h"

#include "guisettings.h"

#include <settings.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>

#include <sys/stat.h>

namespace cfgq_detail {

namespace {

// Stays set until a write gets as far as its rename; one that fails earlier does not use it up.
std::atomic<bool> g_fail_next_rename{false};

// Far more than the windows' values ever take.
constexpr qint64 MAX_FILE_SIZE = 4 * 1024 * 1024;

// A value must fit on one line, so line breaks become backslash sequences. The backslash is
// doubled as well, or the \n in C:\new would be read back as a line break.
QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text)
    {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i)
    {
        QChar c = text[i];
        // At the end of the text next is a null character, so a lone last backslash is kept as
        // text.
        QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Only the sequences escaped() writes; any other backslash is text.
        if (c != '\\' || (next != '\\' && next != 'n' && next != 'r'))
        {
            out += c;
            continue;
        }
        out += next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : next;
        // Both characters of the pair are used up; otherwise the second backslash of \\n would
        // form a new sequence with the n.
        ++i;
    }
    return out;
}

bool is_utf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Decoding alone would quietly replace bad bytes. remainingChars also catches a character cut
    // off at the end.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// False when a line is none of the forms a settings file holds.
bool parse_lines(const QString& text, SECTIONS& sections)
{
    QString section;
    bool in_section = false;
    for (const QString& raw : text.split('\n'))
    {
        // Trimming also takes the carriage return of files with Windows line ends.
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
        {
            section = line.mid(1, line.size() - 2).trimmed();
            if (section.isEmpty())
                return false;
            in_section = true;
            // The lookup creates the entry, so a section without values is kept; a repeated header
            // adds to the same section.
            sections[section];
            continue;
        }
        // The first equals sign splits the line, so a=b=c is name a with value b=c. The test below
        // covers both no sign (-1) and no name (0).
        int equals = line.indexOf('=');
        if (!in_section || equals <= 0)
            return false;
        QString name = line.left(equals).trimmed();
        if (name.isEmpty())
            return false;
        // Trimming comes before unescaping, so a line break stored at either end of a value
        // survives. A repeated name keeps its last value.
        sections[section][name] = unescaped(line.mid(equals + 1).trimmed());
    }
    return true;
}

}  // namespace

bool parse_gui_ini(const QByteArray& bytes, SECTIONS& sections)
{
    // A byte-order mark, as some editors write one, is no part of the text.
    QByteArray text = bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes;
    return !text.contains('\0') && is_utf8(text) && parse_lines(QString::fromUtf8(text), sections);
}

QByteArray format_gui_ini(const SECTIONS& sections)
{
    QByteArray text = "; Zentrel GUI settings\n";
    for (const auto& [section, values] : sections)
    {
        text += "\n[" + section.toUtf8() + "]\n";
        for (const auto& [name, value] : values)
            text += name.toUtf8() + '=' + escaped(value).toUtf8() + '\n';
    }
    return text;
}

namespace {

// Says a warning once a run for each key.
void warn_once(const QString& key, const QString& text)
{
    static std::mutex mutex;
    static std::set<QString> said;
    std::lock_guard<std::mutex> lock(mutex);
    // insert reports true only for a key not seen before.
    if (said.insert(key).second)
        qWarning("%s", qUtf8Printable(text));
}

QString kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("a special file");
}

}  // namespace

READ_RESULT read_gui_ini(const QString& path)
{
    READ_RESULT result;
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at the name itself, so a link to nothing does not pass for a missing file: stat
    // fails on it below and it is reported as unreadable.
    struct stat record{};
    if (::lstat(name.constData(), &record) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return result;
    // Only a plain file of a sensible size is read: a pipe would block and a
    // device or a huge file would never end. A link is followed.
    QFile file(path);
    QByteArray bytes;
    // The first check that fails gives the reason, and the kind must be known before the open. The
    // read asks for one byte over the limit, so a file that has grown since stat is still caught.
    if (::stat(name.constData(), &record) != 0)
        result.unreadable = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(record.st_mode))
        result.unreadable = QStringLiteral("it is %1, not a regular file").arg(kind_of(record.st_mode));
    else if (record.st_size > MAX_FILE_SIZE)
        result.unreadable = QStringLiteral("it is larger than %1 bytes").arg(MAX_FILE_SIZE);
    else if (!file.open(QIODevice::ReadOnly))
        result.unreadable = file.errorString();
    else if ((bytes = file.read(MAX_FILE_SIZE + 1)).size() > MAX_FILE_SIZE)
        result.unreadable = QStringLiteral("it is larger than %1 bytes").arg(MAX_FILE_SIZE);
    if (!result.unreadable.isEmpty())
    {
        // The reason is part of the key, so the same file warns again when it fails in another
        // way.
        warn_once(path + QStringLiteral("\nunreadable\n") + result.unreadable,
                  QStringLiteral("GUI settings file %1 cannot be read (%2): its values are ignored and none is stored "
                                 "in it")
                      .arg(path, result.unreadable));
        return result;
    }
    if (!parse_gui_ini(bytes, result.sections))
    {
        warn_once(path + QStringLiteral("\ndamaged"),
                  QStringLiteral("GUI settings file %1 is damaged; its values are ignored").arg(path));
        // Parsing may have stored some sections before it met the bad line; half a file must not
        // be used.
        result.sections.clear();
        result.damaged = true;
    }
    return result;
}

bool write_gui_ini(const QString& path, const SECTIONS& sections)
{
    QByteArray text = format_gui_ini(sections);
    // A failure here is not checked, as the open below then fails and is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes beside the target and renames on commit; leaving without a commit discards
    // the new text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
    {
        qWarning("GUI settings file %s cannot be written: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    if (take_fail_next_rename())
    {
        // As if the process died here: the old file stays as it was.
        file.cancelWriting();
        qWarning("GUI settings file %s: write stopped before the rename (test hook)", qUtf8Printable(path));
        return false;
    }
    if (!file.commit())
    {
        qWarning("GUI settings file %s cannot be replaced: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

std::mutex& gui_ini_mutex()
{
    static std::mutex mutex;
    return mutex;
}

bool take_fail_next_rename()
{
    // Reading and clearing are one step, so one request stops one write even with several threads.
    return g_fail_next_rename.exchange(false);
}

}  // namespace cfgq_detail

std::string cfgq_get_gui_ini_file_path()
{
    return (QFileInfo(QString::fromStdString(cfg_get_user_ini_file_path())).absolutePath() +
            QStringLiteral("/gui.ini"))
        .toStdString();
}

void cfgq_test_fail_next_rename()
{
    cfgq_detail::g_fail_next_rename = true;
}
