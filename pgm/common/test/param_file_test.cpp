#include "file_size_limit.h"
#include "internal_error.h"
#include "pgm_common_export.h"
#include "temp_folder_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>


namespace {

class ParamFile : public TEMP_FOLDER_TEST
{
protected:
    // "key=value;" for every entry, in map order.
    static std::string entries(const PGM_COMMON_PARAM_FILE_MANAGER& manager)
    {
        std::string text;
        for (const auto& [key, entry] : manager.m_param_map)
        {
            EXPECT_EQ(key, entry.param);
            text += key + "=" + entry.value + (entry.comment ? "#" : "") + ";";
        }
        return text;
    }

    PGM_COMMON_PARAM_FILE_MANAGER m_manager;
    std::string m_error;
};

TEST_F(ParamFile, ReadsEntriesIntoAKeyOrderedMap)
{
    const std::string file = write_plain("p.txt",
                                         "zeta = \"last\"\n"
                                         "  # a comment\n"
                                         "\n"
                                         "alpha=plain\n"
                                         "  spaced key  =  \" inner blanks cut \"  \n"
                                         "note = \"value\" # and a note\n"
                                         "Alpha = upper\n"
                                         "alpha = \"second wins not\"\n"
                                         "crlf = \"v\"\r\n"
                                         "empty = \"\"\n"
                                         "\ttab = \"#not a comment\"\n");
    ASSERT_TRUE(m_manager.read(file, m_error));
    EXPECT_EQ(entries(m_manager), "\ttab=#not a comment;"
                                  "Alpha=upper;alpha=plain;crlf=v\r;empty=;note=value # and a note;"
                                  "spaced key=inner blanks cut;zeta=last;");
    std::string value = "old";
    bool comment = true;
    EXPECT_TRUE(m_manager.get_value("spaced key", value, comment));
    EXPECT_EQ(value, "inner blanks cut");
    EXPECT_FALSE(comment);
    EXPECT_FALSE(m_manager.get_value("ALPHA", value, comment));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(comment);

    // Comment lines alone, or empty lines alone, give an empty map.
    EXPECT_TRUE(m_manager.read(write_plain("c.txt", "# only\n   #comments\n"), m_error));
    EXPECT_TRUE(m_manager.m_param_map.empty());
    EXPECT_TRUE(m_manager.read(write_plain("e.txt", "\n\n\n"), m_error));
    EXPECT_TRUE(m_manager.m_param_map.empty());
}

TEST_F(ParamFile, InvalidLinesAndUnreadableFilesEndTheRead)
{
    const char* invalid[] = {"key =", "a = b = c", "   ", "no equal sign", "= value", "  \"\"  = value", "\r"};
    for (const char* line : invalid)
    {
        const std::string file = write_plain("bad.txt", std::string("first = 1\n") + line + "\nlast = 2\n");
        m_error = "old";
        EXPECT_FALSE(m_manager.read(file, m_error)) << line;
        EXPECT_EQ(m_error, "Found invalid format on line \"" + std::string(line) + "\"");
        EXPECT_EQ(entries(m_manager), "first=1;") << line;
    }
    for (const std::string& file : {path("missing.txt"), write_plain("empty.txt", "")})
    {
        m_manager.set_value("stale", "x", false);
        EXPECT_FALSE(m_manager.read(file, m_error));
        EXPECT_EQ(m_error, "Fail to read " + file);
        EXPECT_TRUE(m_manager.m_param_map.empty());
    }
}

TEST_F(ParamFile, WritesInKeyOrderAndReadsBack)
{
    m_manager.set_value("b", "2", false);
    m_manager.set_value("B", "upper first", false);
    m_manager.set_value(std::string(45, 'k'), "long key", false);
    m_manager.set_value("off", "disabled", true);
    m_manager.set_value("b", "replaced", false);
    m_manager.set_value("empty", "", false);
    std::string value;
    bool comment = false;
    EXPECT_TRUE(m_manager.get_value("off", value, comment));
    EXPECT_TRUE(comment);
    EXPECT_EQ(m_manager.m_param_map.size(), 5u);

    ASSERT_TRUE(m_manager.write(path("out.txt"), m_error));
    auto line = [](const std::string& key, const char* value) {
        return key + std::string(key.size() < 40 ? 40 - key.size() : 0, ' ') + " = \"" + value + "\"\n";
    };
    EXPECT_EQ(read_file(path("out.txt")), line("B", "upper first") + line("b", "replaced") + line("empty", "") +
                                         line(std::string(45, 'k'), "long key") + "# " + line("off", "disabled"));
    EXPECT_EQ(line("abc", "v"), "abc" + std::string(37, ' ') + " = \"v\"\n");
    PGM_COMMON_PARAM_FILE_MANAGER again;
    ASSERT_TRUE(again.read(path("out.txt"), m_error)) << m_error;
    EXPECT_EQ(entries(again), "B=upper first;b=replaced;empty=;" + std::string(45, 'k') + "=long key;");

    PGM_COMMON_PARAM_FILE_MANAGER none;
    ASSERT_TRUE(none.write(path("none.txt"), m_error));
    EXPECT_TRUE(fs::exists(path("none.txt")));
    EXPECT_EQ(fs::file_size(path("none.txt")), 0u);
}

TEST_F(ParamFile, EntriesThatWouldNotReadBackAreRefused)
{
    const std::string file = write_plain("keep.txt", "kept = \"old content\"\n");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"k", "two\nlines"},
                                     {"k", "a \"quoted\" word"},
                                     {"k", "a=b"},
                                     {"line\nkey", "v"},
                                     {"k\"", "v"}})
    {
        PGM_COMMON_PARAM_FILE_MANAGER manager;
        manager.set_value("fine", "x", false);
        manager.set_value(key, value, false);
        m_error.clear();
        EXPECT_FALSE(manager.write(file, m_error)) << value;
        EXPECT_EQ(m_error.find("Cannot write " + file + ": the parameter \"" + key + "\""), 0u) << m_error;
        EXPECT_EQ(read_file(file), "kept = \"old content\"\n");
    }
    // A carriage return reads back as it was written.
    m_manager.set_value("cr", "a\rb", false);
    ASSERT_TRUE(m_manager.write(path("cr.txt"), m_error));
    PGM_COMMON_PARAM_FILE_MANAGER again;
    ASSERT_TRUE(again.read(path("cr.txt"), m_error));
    EXPECT_EQ(entries(again), "cr=a\rb;");
}

TEST_F(ParamFile, FailedWritesAreReported)
{
    m_manager.set_value("key", std::string(100000, 'v'), false);
    EXPECT_FALSE(m_manager.write(path("no/folder/out.txt"), m_error));
    EXPECT_EQ(m_error, "Fail to write " + path("no/folder/out.txt"));
    if (fs::exists("/dev/full"))
    {
        m_error.clear();
        EXPECT_FALSE(m_manager.write("/dev/full", m_error));
        EXPECT_EQ(m_error, "Fail to write /dev/full");
    }
}

// The file is written beside the old one and renamed into place: a write
// cut off by a file-size limit leaves the old file whole and nothing else.
TEST_F(ParamFile, AWriteCutOffLeavesTheOldFileWhole)
{
    const std::string file = path("params.txt");
    {
        std::ofstream(file) << "OLD=kept\n";
    }
    m_manager.set_value("key", std::string(100000, 'v'), false);
    {
        FILE_SIZE_LIMIT limit(4096);
        EXPECT_FALSE(m_manager.write(file, m_error));
    }
    EXPECT_EQ(m_error, "Fail to write " + file);
    PGM_COMMON_PARAM_FILE_MANAGER old;
    ASSERT_TRUE(old.read(file, m_error)) << m_error;
    EXPECT_EQ(entries(old), "OLD=kept;");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), fs::directory_iterator()), 1);
}

// A file the user may write in a folder that takes no new file is still
// written, in place.
TEST_F(ParamFile, AWritableFileInAClosedFolderIsWrittenInPlace)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into every folder";
    const std::string folder = path("closed");
    fs::create_directories(folder);
    const std::string file = folder + "/params.txt";
    {
        std::ofstream(file) << "OLD=kept\n";
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    m_manager.set_value("NEW", "given", false);
    const bool written = m_manager.write(file, m_error);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(written) << m_error;
    PGM_COMMON_PARAM_FILE_MANAGER back;
    ASSERT_TRUE(back.read(file, m_error)) << m_error;
    EXPECT_EQ(entries(back), "NEW=given;");
}

TEST_F(ParamFile, ParseLineAndReformat)
{
    std::string key = "old", value = "old";
    EXPECT_TRUE(m_manager.parse_line("  # x = y", key, value));
    EXPECT_EQ(key + "|" + value, "|");
    EXPECT_TRUE(m_manager.parse_line(" a b = \" c d \" ", key, value));
    EXPECT_EQ(key + "|" + value, "a b|c d");
    EXPECT_FALSE(m_manager.parse_line("a==b", key, value));
    EXPECT_EQ(key + "|" + value, "|");
    EXPECT_EQ(m_manager.reformat("\"\"  x\"y  \"\""), "xy");
    EXPECT_EQ(m_manager.reformat(" \" \" "), "");
}

}  // namespace
