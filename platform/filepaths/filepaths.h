// File paths: the path value FIO_PATH, file-system queries and changes
// (FIO_FILE_SYSTEM) and the catalogue of extensions by type number
// (FIO_EXTENSION_TYPE_INFO).
//
// Paths use '/' between folders; a '\' in a given text is read as '/' and
// runs of separators count as one, so texts written on any platform read the
// same. A path is a folder part (ending with '/' when not empty), a base name
// and an extension: the extension runs from the last '.' of the last
// component, so ".profile" is all extension and "a." has the extension ".".
//
// A FIO_PATH keeps the text it was given: operator std::string gives it back
// (with uniform separators), while fullpath() gives it made absolute against
// the working folder. Already absolute texts are kept as they are; relative
// ones lose their "." and ".." steps on the way. An empty path stays empty in
// every form.
#pragma once

#include "osiface.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>

// Type numbers of the catalogues; 16 bits wide, as stored in tables.
typedef int16_t FIO_FILE_TYPE;
typedef int16_t FIO_EXTENSION_TYPE;
const FIO_FILE_TYPE FIO_INVALID_FILE = -1;
const FIO_EXTENSION_TYPE FIO_INVALID_EXTENSION = -1;

class FIO_PATH
{
public:
    FIO_PATH();
    FIO_PATH(const char* text);
    FIO_PATH(const std::string& text);
    // A folder and a file name in it.
    FIO_PATH(const std::string& directory, const std::string& file_name);
    FIO_PATH& operator=(const char* text);
    FIO_PATH& operator=(const std::string& text);

    // The path as given.
    operator std::string() const;
    // The path made absolute; empty for an empty path.
    std::string fullpath() const;
    // The folder part as given, ending with '/' (empty when there is none).
    std::string directory() const;
    // The folder of fullpath(), ending with '/'; empty for an empty path.
    std::string full_directory() const;
    std::string base() const;
    // The extension without its '.'.
    std::string extension() const;
    bool has_extension() const;
    // Base name and extension.
    std::string filename() const;
    bool absolute() const;

    void base(const std::string& text);
    // Replaces the file name part; an empty text leaves only the folder.
    void filename(const std::string& text);
    // Gives the path a new extension ('.' in front added when missing; an
    // empty text removes the extension). The second argument names the
    // extension being replaced: empty (or -1 for a type) replaces whatever
    // the path has; otherwise the path changes only when its extension is
    // that one (any case). False when nothing changed for that reason, or
    // when the type has no extension in the catalogue.
    bool extension(const std::string& text, const std::string& replaced = std::string());
    bool extension(FIO_EXTENSION_TYPE type, FIO_EXTENSION_TYPE replaced = FIO_INVALID_EXTENSION);

    // Makes a relative path absolute against base_directory (the working
    // folder when empty, itself made absolute when relative) and drops its
    // "." and ".." steps. An absolute or empty path is left as it is.
    void become_absolute(const std::string& base_directory = std::string());
    // Drops "." and ".." steps of an absolute path (".." at the root stays
    // at the root); a relative path is left as it is.
    void become_simplified();
    // The path written relative to a folder ("../c/f.txt" for /a/b/c/f.txt
    // and /a/b/d). When either of the two is relative, the path's own text.
    std::string get_relative_to(const std::string& directory) const;

    // Whether the system can open a path of this length.
    static bool is_path_length_within_operating_system_limits(const std::string& text);

private:
    void split(const std::string& text);
    std::string text() const;

    std::string m_directory;
    std::string m_base;
    std::string m_extension;  // with its leading '.', or empty
};

// The record of a file-name search, laid out as the suite's searches fill
// it. Only attrib, time_write, size and name are set; attrib is 16 for a
// folder, 1 for a file its owner may not write, else 0.

class FIO_FILE_SYSTEM
{
public:
    // True when a file or folder is there. A path ending with '/' asks for a
    // folder. False for a null or empty path.
    static bool exists(const char* path);
    static bool exists(const std::string& path);
    // The system's status record of the path; false when there is none.
    static bool status(const char* path, struct stat* record);
    static bool status(const std::string& path, struct stat* record);
    // The C library's fopen; null when the file cannot be opened.
    static FILE* fopen(const char* path, const char* mode);
    static FILE* fopen(const std::string& path, const char* mode);

    // The working folder without a closing '/'; empty when it cannot be read.
    static std::string get_current_directory();
    static bool set_current_directory(const std::string& directory);
    // Makes the folder and every missing folder above it; true when the
    // folder is there afterwards.
    static bool create(const std::string& directory);
    // Makes one folder, whose parent must be there already; true when the
    // folder is there afterwards.
    static bool mkdir(const std::string& directory);
    // Removes a file or an empty folder; false when nothing was removed.
    static bool remove(const std::string& path);
    // Renames a file or folder; an existing file at the target is replaced.
    static bool rename(const std::string& from, const std::string& to);

    // Wildcard search. The pattern's last component may hold '*' (any run
    // of characters, none included) and '?' (any one character), matched
    // case-sensitively against the names of the pattern's folder (the
    // working folder when it has none); "." and ".." are never delivered.
    // Matches come in the byte order of their names. findfirst fills the
    // record with the first match and returns a handle, or -1 when nothing
    // matches. findnext fills the next one and returns 0, or -1 when no
    // match is left (or the handle is not open). findclose releases the
    // handle: 0, or -1 for a handle that is not open.
    static long findfirst(const char* pattern, _finddata_t* record);
    static int findnext(long handle, _finddata_t* record);
    static int findclose(long handle);
};

// A file written beside its target and renamed into place once it is whole,
// so a failed or cut-off write (a full disk, a file-size limit, a crash)
// leaves the old file, or an input that bears the name, as it was. A target
// that is a link is followed (the linked file is replaced, the link stays);
// a device or a pipe with a reader, or a writable file in a folder that
// takes no new file, is written in place (a FIFO that nobody reads is
// refused at once, never waited on). The new file is "<target>.<pid>.<n>.tmp"; one
// that a killed writer left is removed by the next writer of the target.
// A file-size limit (RLIMIT_FSIZE) fails the write instead of ending the
// program (fio_ignore_file_size_signal), so a full disk and a limit alike
// leave the old file, remove the new one and are told by failure().
class FIO_REPLACING_FILE
{
public:
    // Whether the file holds key material: a private file is the owner's
    // alone (0600) from its creation on, whatever the file it replaces
    // allowed, and is never written in place over a regular file.
    enum ACCESS
    {
        SHARED,
        PRIVATE,
    };
    // Whether the target may be other than a regular file. A file that
    // another program reads back through the reader of regular files (a
    // process-id file) is refused as that reader would refuse it (a FIFO, a
    // device), before a byte is written.
    enum TARGET_KIND
    {
        ANY_KIND,
        REGULAR_ONLY,
    };
    // Opens the new file; out() is null when that fails.
    explicit FIO_REPLACING_FILE(const std::string& target, ACCESS access = SHARED, TARGET_KIND kind = ANY_KIND);
    // Removes the new file unless it was committed.
    ~FIO_REPLACING_FILE();
    FIO_REPLACING_FILE(const FIO_REPLACING_FILE&) = delete;
    FIO_REPLACING_FILE& operator=(const FIO_REPLACING_FILE&) = delete;

    FILE* out() const { return m_out; }
    // Writes size bytes; false when they did not all go out.
    bool write(const void* data, size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // For a writer that opens the file by name itself: closes this object's
    // stream and gives the path to write (empty when no file could be made).
    std::string hand_over();
    // Flushes, syncs and closes the new file, gives it the permissions of the
    // file it replaces and renames it over the target; false when any of it
    // failed (the target is then untouched).
    bool commit();
    // After a failure: "<target>: <cause>" ("out.rbf: File too large",
    // "...: No space left on device", "...: it is a FIFO that nobody
    // reads", "...: it is a device, not a regular file"); empty while
    // nothing failed.
    std::string failure() const;
    // The cause alone ("File too large"), for a message that names the file
    // its own way.
    std::string cause() const;

private:
    bool failed_with(int error);
    void open_in_place();

    std::string m_target;
    std::string m_path;
    FILE* m_out = nullptr;
    bool m_handed_over = false;
    bool m_in_place = false;
    bool m_failed = false;
    bool m_committed = false;
    bool m_private = false;
    int m_error = 0;
    // A cause the system's error text would not name (the target's kind).
    std::string m_refusal;
};

// Writes past the file-size limit fail with EFBIG instead of the signal
// SIGXFSZ ending the program unseen: every writer of files calls this
// before it writes (a handler the program set itself is kept), and every
// program that links this layer has it called as it starts.
void fio_ignore_file_size_signal();

// The extension catalogue: the ending (with its '.') of each extension type.
// Numbers fixed by the suite's file kinds:
//    49 .hex     63 .bin     83 .cdf     84 .sof     85 .pof     86 .jam
//    87 .jbc     88 .svf     89 .hexout  91 .rbf     92 .msf     94 .pmsf
//   100 .isc    101 .map    103 .ttf    105 .cof    106 .rpd    107 .zud
//   108 .jic    111 .ips    113 .ekp    114 .hiof   115 .flash  241 .zky
//   242 .zek    243 .fuse   245 .cert
// and of our own choosing: 5 .txt (the processor boot-fuse option file,
// a text file), 48 .mif (memory initialisation file), 53 .amif (memory
// bit-address map), 65 .fbin, 66 .ebin, 93 .smsf (partial-reconfiguration
// verification file), 96 .psm, 97 .ppb (last extension of a PPB output, over
// a raw format's: "out.rbf.ppb"), 143 .rbfv (raw-binary variant), 247 .rbf8
// and 248 .rbf16 (raw-binary inputs of 8 and 16 data lines), 240 .pfg (generator
// project).
class FIO_EXTENSION_TYPE_INFO
{
public:
    // The ending of the type, "" for a type without one.
    static std::string get_extension_string(FIO_EXTENSION_TYPE type);
    // The type of an ending given with or without its '.', in any case;
    // FIO_INVALID_EXTENSION when the catalogue has none.
    static FIO_EXTENSION_TYPE get_extension_type(const std::string& extension);
};

std::string fio_get_extension_string(FIO_EXTENSION_TYPE type);
FIO_EXTENSION_TYPE fio_get_extension_type(const std::string& extension);

// The file-type catalogue: the suite's file kinds by number, each with its
// default extension (with its '.'). The numbers are the suite's; the tables
// that name file types (the generator's parameter tables) take them from
// here.
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_HEX = 40;   // hexadecimal record file (.hex)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_MIF = 41;   // memory initialisation file (.mif)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_BIN = 54;   // binary data file (.bin)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_SOF = 75;   // SRAM object file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_POF = 76;   // programmer object file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_RBF = 82;   // raw binary file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_MSF = 83;   // mask settings file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_PMSF = 85;  // partial-masked SRAM object file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_IPS = 101;  // I/O pin state file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_EKP = 103;  // key-programming file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_PFG = 208;  // programming-file generator project
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_ZKY = 210;  // root public key file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_ZEK = 211;  // encryption key file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_FUSE = 212; // fuse file
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_ZLK = 213;  // encryption lock file (.zlk)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_PEM = 214;  // private signing key file (.pem)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_KEY = 215;  // key file: named encryption keys (.key)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_FW = 216;   // co-signed firmware (.zip)
// The converter window's output types and its second kind of hexadecimal
// data: hexadecimal records under the extension ".ihx" (extension
// type 238), read by the same record reader as ".hex".
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_HEXOUT = 80;  // hexadecimal output file (.hexout)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_TTF = 93;     // tabular text file (.ttf)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_RPD = 96;     // raw programming data file (.rpd)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_JIC = 98;     // JTAG indirect configuration file (.jic)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_HIOF = 104;   // HPS I/O file (.hiof)
constexpr FIO_FILE_TYPE FIO_FILE_TYPE_IHX = 207;    // hexadecimal data file (.ihx)
constexpr FIO_EXTENSION_TYPE FIO_EXTENSION_IHX = 238;
// The generator project file's ending (".pfg").
constexpr FIO_EXTENSION_TYPE FIO_EXTENSION_PFG = 240;

// The default extension of a file type; "" for a type the catalogue lacks.
std::string fio_get_default_extension_string(FIO_FILE_TYPE type);
// The file type of an extension given with or without its '.', in any
// case; FIO_INVALID_FILE when no type has it as default.
FIO_FILE_TYPE fio_get_file_type(const std::string& extension);
// The file-dialog filter of a file type: with its description,
// "SRAM Object Files (*.sof)"; without, the pattern "*.sof" alone. "" for a
// type the catalogue lacks.
std::string fio_get_file_type_filter(FIO_FILE_TYPE type, bool with_description);
// The same for an extension kind: the description of the file type whose
// default it is, else "<EXTENSION> Files" ("JIC Files (*.jic)").
std::string fio_get_extension_type_filter(FIO_EXTENSION_TYPE type, bool with_description);

// The one reader of outside files. A file someone else made may be a FIFO
// (waited on for ever), a device such as /dev/zero (read without end), a
// folder, or far larger than any file of its kind: each reader here takes
// regular files only (the kind is checked before the file is opened and
// again on the open descriptor, which is opened without blocking), refuses a
// file above its size cap by its size before reading, and keeps counting
// while it reads (a file's stated size cannot always be trusted). A refusal
// is false with the fault and a message naming the file; nothing throws.
enum class FIO_READ_FAULT
{
    NONE,
    OPEN,       // no such file, or it may not be read
    KIND,       // a FIFO, socket, device or folder
    SIZE,       // more bytes than the cap
    LINE,       // a line longer than the line cap
    READ,       // the system failed while reading
    STOPPED,    // the caller's line handler said stop (and told its own error)
};

struct FIO_READ_ERROR
{
    FIO_READ_FAULT fault = FIO_READ_FAULT::NONE;
    std::string message;  // "<path> is a FIFO, not a regular file" and the like
    std::string reason;   // the same without the path: "it is a FIFO, not a regular file"
    unsigned line = 0;    // the line at fault, from 1 (line readers)
};

struct FIO_LINE_LIMITS
{
    uint64_t max_bytes = 0;   // the whole file
    size_t max_line = 0;      // characters before the line's '\n'
};

// Whether the path names a regular file that may be read, and its size.
// For readers that hand the path on to another library after the check.
bool fio_check_input_file(const std::string& path, uint64_t& size, FIO_READ_ERROR& error);
// The whole file, at most max_bytes of it.
bool fio_read_file(const std::string& path, uint64_t max_bytes, std::string& bytes, FIO_READ_ERROR& error);
bool fio_read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& bytes, FIO_READ_ERROR& error);
// The file line by line, each line handed over without its '\n' (a '\r'
// before it is kept) with its number from 1; a last line without '\n'
// counts. The handler returns false to stop: the reader then returns false
// with FIO_READ_FAULT::STOPPED.
typedef std::function<bool(const std::string& line, unsigned number)> FIO_LINE_HANDLER;
bool fio_read_lines(const std::string& path, const FIO_LINE_LIMITS& limits, const FIO_LINE_HANDLER& take,
                    FIO_READ_ERROR& error);
// The lines of the file into a list.
bool fio_read_lines(const std::string& path, const FIO_LINE_LIMITS& limits, std::vector<std::string>& lines,
                    FIO_READ_ERROR& error);
// At most max_bytes of the file from offset on (fewer, or none, past its
// end): for a reader that takes a growing file a piece at a time, or only
// its tail. Its size is no bound; the piece is.
bool fio_read_part(const std::string& path, uint64_t offset, size_t max_bytes, std::string& bytes,
                   FIO_READ_ERROR& error);

// Whether two names reach one file, links followed (the same device and
// inode). A name that does not exist reaches no file, so an output not yet
// written is never the same as an input.
bool fio_same_file(const std::string& first, const std::string& second);
// The first of the inputs that writing the output would overwrite, or an
// empty text when none: a run compares every output it writes with every
// file it reads, so an output is never one of its own inputs.
std::string fio_input_overwritten_by(const std::string& output, const std::vector<std::string>& inputs);
// Files a program reads as the description of what it works on (the
// simulator's board files): once kept, no writer of this layer writes over
// one, whatever name or link reaches it. A name that does not exist is not
// kept.
void fio_keep_unwritten(const std::string& path);
// The kept file that writing the output would overwrite, as it was kept;
// empty when none.
std::string fio_kept_file_written_by(const std::string& output);
