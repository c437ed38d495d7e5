// GUI settings written in one process and read in another, damaged files,
// and the write that stops before its rename.
#include "guisettings_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Stores values through CFGQ_REGISTRY_KEY and checks them by reading them back here, by having a
// child process read them, and by looking at the raw bytes and the folder's listing. Every test
// makes a USER_FOLDER before it touches a key and takes its paths from folder.ini(). Warnings
// reach the shared list g_warnings only while a WARNING_CAPTURE lives, so one has to be created
// before the call whose warnings are checked. As the library gives some warnings once a run, tests
// that count them also need a path not yet warned of.
QString probe(const QStringList& entries, int sub_key = CFGQ_REGISTRY_KEY::SUB_KEY)
{
    return run_child(GUISETTINGS_PROBE, QStringList{QString::number(sub_key)} + entries);
}

// Writes the values that EVERY_KIND asks for and EVERY_KIND_READ expects; the three change
// together. The text holds " ; " and " = " to show that neither cuts a value short. A failed
// ASSERT leaves only this function, and the calling test goes on.
void store_every_kind(CFGQ_REGISTRY_KEY& key)
{
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, QVariant(false)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(true)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(-2)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VJI_PID, QVariant(4000000000u)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_TCK_FREQ_STR, QVariant(QString("24 MHz ; fast = yes"))));
}

// The word after the colon picks the probe's preset and so the conversion. The unsigned value
// needs "uint": 4000000000 is above the int maximum of 2147483647 and would come back invalid as
// "int".
const QStringList EVERY_KIND = {QString(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR) + ":bool",
                                QString(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR) + ":bool",
                                QString(CFGQ_PGMWQ_VIEW_INT) + ":int", QString(CFGQ_PGMWQ_VJI_PID) + ":uint",
                                QString(CFGQ_PGMWQ_TCK_FREQ_STR) + ":text"};

// One line per entry, in the order of EVERY_KIND. The type name is that of the value after
// get_value, so "uint:" shows that the text was converted and not just handed back.
const QString EVERY_KIND_READ = "PGMWQ_AUTO_CHECK_PROGRAM=bool:false\n"
                                "PGMWQ_MSG_BOX_WHEN_DONE=bool:true\n"
                                "PGMWQ_VIEW=int:-2\n"
                                "PGMWQ_VJI_PID=uint:4000000000\n"
                                "PGMWQ_TCK_FREQ=QString:24 MHz ; fast = yes\n";

// Global because a Qt message handler is a plain function and cannot carry a pointer to the test's
// own list.
QStringList g_warnings;

// Keeps warnings only; messages of other types are dropped while this handler is installed, not
// passed on to the earlier one.
void record_warning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

// Collects warnings for the length of a scope and puts the earlier handler back at its end. The
// list is shared, so a second capture empties what the first has gathered.
struct WARNING_CAPTURE
{
    QtMessageHandler before;
    WARNING_CAPTURE()
    {
        g_warnings.clear();
        before = qInstallMessageHandler(record_warning);
    }
    ~WARNING_CAPTURE() { qInstallMessageHandler(before); }
};

// A file that cannot be opened gives the same empty array as an empty file, so a comparison means
// something only when the expected bytes are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(GuiSettings, ChildProcessReadsEveryKindBack)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    store_every_kind(key);
    EXPECT_EQ(probe(EVERY_KIND), EVERY_KIND_READ);
    // The same in this process, with the types of the presets.
    QVariant flag(false);
    ASSERT_TRUE(key.get_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, &flag));
    EXPECT_EQ(flag, QVariant(true));
    // The type of the preset chooses the conversion, so it has to be 0u: with a plain 0 the text
    // would go through toInt and fail.
    QVariant pid(0u);
    ASSERT_TRUE(key.get_value(CFGQ_PGMWQ_VJI_PID, &pid));
    EXPECT_EQ(pid, QVariant(4000000000u));
    // A text that is no number reads as an invalid value for a number preset.
    QVariant view(0);
    ASSERT_TRUE(key.get_value(CFGQ_PGMWQ_TCK_FREQ_STR, &view));
    EXPECT_FALSE(view.isValid());
    // get_value returns true because the name exists, although toUInt refuses "-2". A caller has
    // to look at isValid() as well as the result.
    QVariant negative(0u);
    ASSERT_TRUE(key.get_value(CFGQ_PGMWQ_VIEW_INT, &negative));
    EXPECT_FALSE(negative.isValid());
    // A later write replaces one value and keeps the others.
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(1)));
    EXPECT_EQ(probe({QString(CFGQ_PGMWQ_VIEW_INT) + ":int", QString(CFGQ_PGMWQ_VJI_PID) + ":uint"}),
              "PGMWQ_VIEW=int:1\nPGMWQ_VJI_PID=uint:4000000000\n");
}

TEST(GuiSettings, MissingNameKeepsThePreset)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    QVariant preset(true);
    // Nothing is stored yet, so the lookup ends at the missing section. After the write below
    // section 30 exists, and the same call ends at the missing name instead.
    EXPECT_FALSE(key.get_value(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, &preset));
    EXPECT_EQ(preset, QVariant(true));
    ASSERT_TRUE(key.set_value(CFGQ_FIDQ_VJI_PID, QVariant(7u)));
    EXPECT_FALSE(key.get_value(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, &preset));
    EXPECT_EQ(preset, QVariant(true));
    // Another sub-key does not see the value; names compare exactly.
    QVariant other(5u);
    EXPECT_FALSE(CFGQ_REGISTRY_KEY(31).get_value(CFGQ_FIDQ_VJI_PID, &other));
    EXPECT_FALSE(key.get_value("fidq_vji_pid", &other));
    EXPECT_EQ(other, QVariant(5u));
    // A null target is refused before the file is read, even for a name that is stored.
    EXPECT_FALSE(key.get_value(CFGQ_FIDQ_VJI_PID, nullptr));
    EXPECT_EQ(probe({QString(CFGQ_PGMTQ_VJI_PID) + ":uint"}), "PGMTQ_VJI_PID missing\n");
}

TEST(GuiSettings, WriteStoppedBeforeTheRenameLeavesTheOldFileWhole)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    store_every_kind(key);
    QByteArray before = contents(folder.ini());
    WARNING_CAPTURE warnings;
    // Armed only after store_every_kind, whose first write would otherwise use it up.
    cfgq_test_fail_next_rename();
    EXPECT_FALSE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(99)));
    EXPECT_EQ(contents(folder.ini()), before);
    // The lock file goes when set_value returns and its QLockFile is destroyed. The half-finished
    // new file must be gone too, so gui.ini stands alone.
    EXPECT_EQ(QDir(QFileInfo(folder.ini()).absolutePath()).entryList(QDir::Files), QStringList{"gui.ini"});
    EXPECT_EQ(probe(EVERY_KIND), EVERY_KIND_READ);
    ASSERT_FALSE(g_warnings.isEmpty());
    // The hook holds for one write only.
    EXPECT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(99)));
}

TEST(GuiSettings, DamagedFileReadsAsEmptyWithAWarning)
{
    // In order: a NUL byte, bytes that are not UTF-8, a line without "=", a value before any
    // section, an empty name, and a blank section name. The first needs an explicit length, since
    // the array would otherwise end at the NUL at offset 18.
    const QByteArray damaged[] = {
        QByteArray("[30]\nPGMWQ_VIEW=1\n\0garbage\n", 25),
        QByteArray("[30]\nPGMWQ_VIEW=\xff\xfe\n"),
        QByteArray("[30]\nPGMWQ_VIEW=1\nthis line is no setting\n"),
        QByteArray("PGMWQ_VIEW=1\n[30]\n"),
        QByteArray("[30]\n=1\n"),
        QByteArray("[ ]\nPGMWQ_VIEW=1\n"),
    };
    for (const QByteArray& text : damaged)
    {
        // A new folder for each text: a path already warned of would stay silent, and the count of
        // one below would fail.
        USER_FOLDER folder;
        QDir().mkpath(QFileInfo(folder.ini()).absolutePath());
        QFile file(folder.ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes QFile's buffer; the key opens the file by itself and must find the whole
        // text.
        file.close();
        WARNING_CAPTURE warnings;
        CFGQ_REGISTRY_KEY key;
        QVariant view(3);
        // The first and third texts have a good PGMWQ_VIEW=1 ahead of the damage. The preset
        // staying 3 shows that sections filled before the bad line are not used.
        EXPECT_FALSE(key.get_value(CFGQ_PGMWQ_VIEW_INT, &view)) << text.toStdString();
        EXPECT_EQ(view, QVariant(3));
        ASSERT_EQ(g_warnings.size(), 1) << text.toStdString();
        EXPECT_TRUE(g_warnings[0].contains("damaged")) << g_warnings[0].toStdString();
        // The next write starts anew and keeps the damaged file aside.
        ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(2)));
        // The old file is renamed, not rewritten, so the kept copy must match byte for byte.
        EXPECT_EQ(contents(folder.ini() + ".damaged"), text);
        EXPECT_EQ(probe({QString(CFGQ_PGMWQ_VIEW_INT) + ":int"}), "PGMWQ_VIEW=int:2\n");
    }
}

// Four children make 25 writes each to one file, every write reading the whole file, adding a
// value and replacing the file. Without turns, two children could start from the same contents and
// the later rename would drop the other's value, which shows below as a missing name.
TEST(GuiSettings, WritersOfSeveralProcessesLoseNothing)
{
    USER_FOLDER folder;
    const int writers = 4;
    const int values = 25;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int w = 0; w < writers; ++w)
    {
        QStringList arguments = {"--set", "30"};
        for (int v = 0; v < values; ++v)
            arguments << QString("W%1_V%2=%3").arg(w).arg(v).arg(w * 100 + v);
        children.push_back(std::make_unique<QProcess>());
        // start() does not wait for the child to end, so all four are launched before the first
        // wait and their writes can overlap.
        children.back()->start(GUISETTINGS_PROBE, arguments);
    }
    for (auto& child : children)
    {
        // Generous because a single set_value may itself wait up to 10 seconds for the lock. Exit
        // code 0 means that none of the child's writes failed.
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
    }
    CFGQ_REGISTRY_KEY key;
    for (int w = 0; w < writers; ++w)
        for (int v = 0; v < values; ++v)
        {
            QVariant value(0);
            ASSERT_TRUE(key.get_value(QString("W%1_V%2").arg(w).arg(v).toUtf8().constData(), &value));
            // The number names its writer: W2_V7 holds 207. As v stays below 100, no two names
            // share a value, so a mix-up would show.
            EXPECT_EQ(value, QVariant(w * 100 + v));
        }
    EXPECT_EQ(QDir(QFileInfo(folder.ini()).absolutePath()).entryList(QDir::Files), QStringList{"gui.ini"});
}

TEST(GuiSettings, ReadsAFileAnEditorSavedWithAByteOrderMark)
{
    USER_FOLDER folder;
    QDir().mkpath(QFileInfo(folder.ini()).absolutePath());
    QFile file(folder.ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first three bytes are the UTF-8 byte order mark; if it were kept, the first line would
    // not begin with "[". The text also has CRLF line ends, blanks around "=" and a comment line,
    // and the value must still read as the number 2.
    file.write("\xef\xbb\xbf[30]\r\nPGMWQ_VIEW = 2\r\n; note\r\n");
    file.close();
    EXPECT_EQ(probe({QString(CFGQ_PGMWQ_VIEW_INT) + ":int"}), "PGMWQ_VIEW=int:2\n");
}

TEST(GuiSettings, RefusesNamesALineCannotHold)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    WARNING_CAPTURE warnings;
    // Written as they are, these would read back as something else: "A=B" would split at its "=",
    // "[30]" would open a section, "; comment" would be skipped and " padded" would lose its
    // blank.
    for (const char* name : {"", "A=B", "two\nlines", "[30]", " padded", "; comment"})
        EXPECT_FALSE(key.set_value(name, QVariant(1))) << name;
    EXPECT_FALSE(key.set_value(nullptr, QVariant(1)));
    // A null name is treated as an empty one. Names are checked before the folder is made or the
    // lock taken, so refusals leave no file behind.
    EXPECT_FALSE(QFile::exists(folder.ini()));
    // Texts with line breaks and backslashes come back as they were.
    QString text = "C:\\designs\\top.sof\nsecond line\\n \\x";
    // The text has a real line feed and also a backslash followed by the letter n. They come back
    // different only if backslashes are escaped as well as line feeds.
    ASSERT_TRUE(key.set_value(CFGQ_PGMTQ_DEFINED_VALUE_STR, QVariant(text)));
    // An invalid preset asks for no type, so the stored text comes back as a QString.
    QVariant read;
    ASSERT_TRUE(key.get_value(CFGQ_PGMTQ_DEFINED_VALUE_STR, &read));
    EXPECT_EQ(read.toString(), text);
}

TEST(GuiSettings, HostileValuesRoundTripOrAreRefusedWithTheFileKept)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    // The value that must outlive every case below, whether that case is stored or refused.
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(4)));
    struct CASE
    {
        const char* what;
        QVariant value;
        bool stored;
    };
    // In "a section line" the line feed has to be escaped, or PGMWQ_VIEW=9 would become a line of
    // its own. The last character of "unicode" takes two QChars and four UTF-8 bytes. The last
    // three cases are refused before the file is touched.
    const CASE cases[] = {
        {"equals signs", QVariant(QString("a=b==c")), true},
        {"a section line", QVariant(QString("[31]\nPGMWQ_VIEW=9")), true},
        {"unicode", QVariant(QString::fromUtf8("Z\xc3\xa4hler \xe2\x9c\x93 \xf0\x9d\x84\x9e")), true},
        {"a tab inside", QVariant(QString("a\tb")), true},
        {"a trailing backslash", QVariant(QString("C:\\")), true},
        {"a NUL character", QVariant(QString("before") + QChar(0) + QString("after")), false},
        {"a list", QVariant(QStringList{"a", "b"}), false},
        {"nothing", QVariant(), false},
    };
    for (const CASE& c : cases)
    {
        // Made anew for each case, so a refused value has to give its own warning and cannot pass
        // on an earlier one.
        WARNING_CAPTURE warnings;
        EXPECT_EQ(key.set_value(CFGQ_PGMTQ_DEFINED_VALUE_STR, c.value), c.stored) << c.what;
        QVariant read;
        if (c.stored)
        {
            EXPECT_TRUE(key.get_value(CFGQ_PGMTQ_DEFINED_VALUE_STR, &read)) << c.what;
            EXPECT_EQ(read.toString(), c.value.toString()) << c.what;
        }
        else
            EXPECT_FALSE(g_warnings.isEmpty()) << c.what;
        // Whatever the value, the other values stay readable.
        QVariant view(0);
        EXPECT_TRUE(key.get_value(CFGQ_PGMWQ_VIEW_INT, &view)) << c.what;
        EXPECT_EQ(view, QVariant(4)) << c.what;
    }
}

// A file that is there but cannot be read may hold the user's values (or be
// a pipe or a folder of the user's): it reads as empty, said once, and no
// write goes over it; each value not stored is said once, naming the file.
TEST(GuiSettings, OddFilesInPlaceOfTheSettingsFile)
{
    // make puts something at the path of gui.ini; cause is the reason expected in the warnings,
    // word for word.
    struct CASE
    {
        const char* what;
        std::function<void(const QString& ini)> make;
        const char* cause;  // empty: the file reads
    };
    // A plain open of a FIFO without a writer would wait, and /dev/zero has no end, so the reader
    // has to judge the file before reading its contents. A link to nothing counts as a file that
    // is there, unlike a path with nothing at it.
    const CASE cases[] = {
        {"a named pipe", [](const QString& ini) { ASSERT_EQ(mkfifo(ini.toUtf8().constData(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"a folder", [](const QString& ini) { ASSERT_TRUE(QDir().mkpath(ini)); }, "it is a folder, not a regular file"},
        {"a link to a device", [](const QString& ini) { ASSERT_TRUE(QFile::link("/dev/zero", ini)); },
         "it is a device, not a regular file"},
        {"a huge file",
         [](const QString& ini) {
             QFile file(ini);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[30]\nPGMWQ_VIEW=1\n");
             // 2 to the power of 34 is 16 GiB, far over the limit of 4194304 bytes. The shift
             // needs a 64-bit operand, as 34 exceeds the width of an int. The good lines at the
             // start must not be read either.
             ASSERT_TRUE(file.resize(int64_t(1) << 34));
         },
         "it is larger than 4194304 bytes"},
        {"a link to nothing", [](const QString& ini) { ASSERT_TRUE(QFile::link(ini + ".gone", ini)); },
         "No such file or directory"},
        {"a link to a settings file",
         [](const QString& ini) {
             QFile file(ini + ".real");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[30]\nPGMWQ_VIEW=1\n");
             file.close();
             ASSERT_TRUE(QFile::link(ini + ".real", ini));
         },
         ""},
    };
    for (const CASE& c : cases)
    {
        USER_FOLDER folder;
        QDir().mkpath(QFileInfo(folder.ini()).absolutePath());
        c.make(folder.ini());
        const bool readable = *c.cause == '\0';
        struct stat before{};
        // lstat looks at the link itself and not at its target, so the link to nothing passes and
        // a link replaced by a file would be noticed.
        ASSERT_EQ(::lstat(folder.ini().toUtf8().constData(), &before), 0) << c.what;
        WARNING_CAPTURE warnings;
        CFGQ_REGISTRY_KEY key;
        QVariant view(3);
        EXPECT_EQ(key.get_value(CFGQ_PGMWQ_VIEW_INT, &view), readable) << c.what;
        EXPECT_EQ(view, QVariant(readable ? 1 : 3)) << c.what;
        EXPECT_EQ(key.set_value(CFGQ_PGMWQ_TCK_FREQ_STR, QVariant(QString("6 MHz"))), readable) << c.what;
        // Read and stored again: nothing more is said.
        EXPECT_EQ(key.get_value(CFGQ_PGMWQ_VIEW_INT, &view), readable) << c.what;
        // The warning about a value is remembered by path and name, so repeating the same store
        // fails again but adds nothing to the list.
        EXPECT_EQ(key.set_value(CFGQ_PGMWQ_TCK_FREQ_STR, QVariant(QString("6 MHz"))), readable) << c.what;
        const QString unreadable = QString(" cannot be read (") + c.cause + ")";
        const QStringList said =
            readable ? QStringList()
                     : QStringList{"GUI settings file " + folder.ini() + unreadable +
                                       ": its values are ignored and none is stored in it",
                                   "GUI settings: the value \"PGMWQ_TCK_FREQ\" is not stored in " + folder.ini() +
                                       ": the file" + unreadable + ", so nothing is written over it"};
        // Exact and in order: the read warns first, then the refused store. A readable file must
        // give no warning at all.
        EXPECT_EQ(g_warnings, said) << c.what;
        EXPECT_EQ(probe({QString(CFGQ_PGMWQ_TCK_FREQ_STR) + ":text", QString(CFGQ_PGMWQ_VIEW_INT) + ":int"}),
                  readable ? "PGMWQ_TCK_FREQ=QString:6 MHz\nPGMWQ_VIEW=int:1\n"
                           : "PGMWQ_TCK_FREQ missing\nPGMWQ_VIEW missing\n")
            << c.what;
        // What was in the file's place is still there, as it was; a link
        // stays a link, and the file it names gets the values.
        struct stat after{};
        ASSERT_EQ(::lstat(folder.ini().toUtf8().constData(), &after), 0) << c.what;
        // Writing anew by rename would put another inode at this path. For a link, st_size is the
        // length of the path it holds, so it stays the same while the target grows.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_size, before.st_size) << c.what;
        // Only a damaged file is moved aside; set_value gives up on an unreadable one before it
        // gets to that step.
        EXPECT_FALSE(QFile::exists(folder.ini() + ".damaged")) << c.what;
    }
}

// A damaged file is kept aside before a write starts anew; where it cannot
// be (a folder holds the name), nothing is written over it.
TEST(GuiSettings, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    USER_FOLDER folder;
    // Makes the settings folder on the way, and a folder under the very name the damaged file
    // would be renamed to. A file cannot be renamed over a folder, so keeping it aside fails.
    QDir().mkpath(folder.ini() + ".damaged/in use");
    QFile file(folder.ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[30]\nPGMWQ_VIEW=1\nthis line is no setting\n");
    file.close();
    const QByteArray before = contents(folder.ini());
    WARNING_CAPTURE warnings;
    CFGQ_REGISTRY_KEY key;
    EXPECT_FALSE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(2)));
    EXPECT_EQ(contents(folder.ini()), before);
    // The first warning comes from reading the damaged file inside set_value, the second from
    // giving up the store.
    ASSERT_EQ(g_warnings.size(), 2);
    EXPECT_EQ(g_warnings[1], "GUI settings: the value \"PGMWQ_VIEW\" is not stored in " + folder.ini() +
                                 ": the damaged file cannot be kept aside as " + folder.ini() +
                                 ".damaged, so nothing is written over it");
}

TEST(GuiSettings, AFolderThatTakesNoFilesIsSaidSo)
{
    USER_FOLDER folder;
    // The per-user folder's parent is a plain file: nothing can be made in it.
    QFile blocker(folder.dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set after USER_FOLDER so that this value is the one in force when the key asks for its path.
    // That path now runs through a plain file, so neither the folder nor the lock file can be
    // made.
    qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
    WARNING_CAPTURE warnings;
    CFGQ_REGISTRY_KEY key;
    EXPECT_FALSE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(1)));
    ASSERT_FALSE(g_warnings.isEmpty());
    EXPECT_TRUE(g_warnings.last().contains("cannot be written")) << g_warnings.last().toStdString();
    // The lock fails here without another holder, and set_value tells the two apart by the
    // QLockFile error, so the message must not blame another program.
    EXPECT_FALSE(g_warnings.last().contains("another program")) << g_warnings.last().toStdString();
    QVariant view(3);
    EXPECT_FALSE(key.get_value(CFGQ_PGMWQ_VIEW_INT, &view));
}
