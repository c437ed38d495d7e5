// The user's store of user-defined devices (user_devices.zud of the
// per-user settings folder) through zentrel_pgm, run as a user runs it: an
// import saves into a store it can read, and leaves one it cannot read as
// it is, failing with the cause named once.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const char* const SAVED = "UserDeviceFile 1;\nUserDevice \"LAB_BRIDGE\" IR 6 ID 0x00C0FFEF/0x0FFFFFFF;\n";
const char* const IMPORTED = "UserDeviceFile 1;\nUserDevice \"BENCH_PHY\" IR 5 ID 0x0ABCD0FF/0x0FFFFFFF;\n";

std::string text_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t count_of(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// No boards: imports touch no device. The user's folders are the test's own.
class UserDeviceStoreCli : public ZENTREL_BOARD_TEST
{
protected:
    UserDeviceStoreCli() : ZENTREL_BOARD_TEST("user_device_store_cli_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_dir / "state_home").c_str(), 1);
        fs::create_directories(m_dir / "config" / "zentrel");
        fs::copy_file(std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd", m_dir / "zb8x.bsd");
        std::ofstream(m_dir / "in.zud") << IMPORTED;
    }
    fs::path store() const { return m_dir / "config" / "zentrel" / "user_devices.zud"; }
    void write_store(const std::string& text) const { std::ofstream(store(), std::ios::binary) << text; }
};

TEST_F(UserDeviceStoreCli, AnImportSavesOnlyIntoAStoreItCanRead)
{
    const struct
    {
        const char* what;
        std::function<void()> make;  // the store before the run
        const char* before_path;     // the error that names the store and why; null: it is read
        const char* after_path;
    } stores[] = {
        {"no store yet", [] {}, nullptr, nullptr},
        {"a store of devices", [&] { write_store(SAVED); }, nullptr, nullptr},
        {"a store far too large",
         [&] {
             write_store("");
             fs::resize_file(store(), 100 << 20);
         },
         "Error (210011): User-defined device file ", " is larger than 16777216 bytes"},
        {"a folder",
         [&] {
             fs::create_directories(store());
             std::ofstream(store() / "kept.txt") << "kept\n";
         },
         "Error (210011): User-defined device file ", " is a folder, not a regular file"},
        {"a broken device line", [&] { write_store("UserDeviceFile 1;\nUserDevice \"LAB\" IR 0;\n"); },
         "Error (210013): User-defined device file ",
         ", line 2: a user device needs a name and an IR length of 1 to 255 bits"},
        {"a chain description file", [&] { write_store("ChainDescriptionFile 1;\nMode JTAG;\n"); },
         "Error (210013): User-defined device file ", ", line 1: expected \"UserDeviceFile 1;\""},
        {"a link that leads nowhere", [&] { fs::create_symlink(m_dir / "gone.zud", store()); },
         "Error (210011): Can't open User-defined device file ", ""},
    };
    const struct
    {
        const char* option;
        const char* device;  // the device the import brings
    } imports[] = {{"--import_zud=in.zud", "BENCH_PHY"}, {"--bsdl=zb8x.bsd", "ZB8X"}};
    for (const auto& s : stores)
        for (const auto& i : imports)
        {
            SCOPED_TRACE(std::string(s.what) + ", " + i.option);
            fs::remove_all(m_dir / "config" / "zentrel");
            fs::create_directories(m_dir / "config" / "zentrel");
            s.make();
            const fs::file_type type = fs::symlink_status(store()).type();
            const uintmax_t size = type == fs::file_type::regular ? fs::file_size(store()) : 0;
            const std::string before = size < (1u << 20) && type == fs::file_type::regular ? text_of(store()) : "";

            const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {i.option});
            if (s.before_path == nullptr)
            {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                const std::string saved = text_of(store());
                EXPECT_NE(saved.find(std::string("UserDevice \"") + i.device + "\""), std::string::npos) << saved;
                EXPECT_EQ(saved.find("LAB_BRIDGE") != std::string::npos, !before.empty()) << saved;
                continue;
            }
            // The store's reader names it and why, once; nothing else is said.
            EXPECT_EQ(run.status, 3);
            EXPECT_NE(run.err.find(s.before_path + store().string() + s.after_path), std::string::npos) << run.err;
            EXPECT_EQ(count_of(run.err, "\n"), 1u) << run.err;
            // The store is left as it was, and nothing is written beside it but its lock.
            const fs::file_type after = fs::symlink_status(store()).type();
            EXPECT_EQ(after, type);
            switch (after)
            {
            case fs::file_type::symlink:
                EXPECT_EQ(fs::read_symlink(store()), m_dir / "gone.zud");
                break;
            case fs::file_type::directory:
                EXPECT_EQ(text_of(store() / "kept.txt"), "kept\n");
                break;
            default:
                EXPECT_EQ(fs::file_size(store()), size);
                EXPECT_TRUE(size >= (1u << 20) || text_of(store()) == before);
            }
            EXPECT_FALSE(fs::exists(m_dir / "gone.zud"));
            for (const fs::directory_entry& entry : fs::directory_iterator(m_dir / "config" / "zentrel"))
                EXPECT_TRUE(entry.path() == store() || entry.path().extension() == ".lock") << entry.path();
        }
}

// An export of a store that cannot be read would hold none of its devices:
// it fails, naming the store, and writes no file; a readable store's
// devices are exported.
TEST_F(UserDeviceStoreCli, AnExportOfAStoreItCannotReadFailsAndWritesNothing)
{
    for (const bool readable : {true, false})
    {
        SCOPED_TRACE(readable ? "a store of devices" : "a store far too large");
        fs::remove_all(m_dir / "config" / "zentrel");
        fs::create_directories(m_dir / "config" / "zentrel");
        fs::remove(m_dir / "out.zud");
        write_store(readable ? SAVED : "");
        if (!readable)
            fs::resize_file(store(), 100 << 20);
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"--export_zud=out.zud"});
        if (readable)
        {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(text_of(m_dir / "out.zud").find("LAB_BRIDGE"), std::string::npos);
            continue;
        }
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("Error (210011): User-defined device file " + store().string()), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "out.zud"));
    }
}

}  // namespace
