// Saving projects: a saved file carries version 1, passes xmllint against
// the project schema and loads again to the same tree; command-line-only
// output types are refused unless the setting allows them; a failed write
// leaves the old file and reports an input/output error.
#include "pfg_util_test_support.h"

#include "pfg_msgs.h"
#include "pfg_xmllint.h"
#include "settings.h"

#include <sys/resource.h>

#include <csignal>

namespace {

// A file that cannot be opened reads as an empty string, so a test that must tell absent from
// empty has to ask the file system as well.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Message id and text, in the order of posting.
typedef std::vector<std::pair<unsigned, std::string>> POSTED;

class PfgUtilSave : public PFG_UTIL_TEST
{
protected:
    // The setting outlives a single test, so it is cleared after each one; otherwise a later save
    // of a command-line-only type would go through.
    void TearDown() override { cfg_set_value("PFG_ALWAYS_ALLOW_SAVE_FILE", ""); }

    // Saves the project and tells what was posted, of every kind.
    static POSTED save(PGM_COMMON_XML_PFG_PFG* project, const std::string& file, bool& result)
    {
        // The capture lives only for this call, so messages from loading the project or from an
        // earlier save do not get into the list.
        MSG_CAPTURE capture;
        result = PFG_UTIL::save(project, file);
        POSTED messages;
        for (const MSG_CAPTURED& message : capture.messages())
            messages.emplace_back(message.id, message.text);
        return messages;
    }
};

// Other tests take the second body by its index as their small project, so new rows belong at the
// end. The first body mixes escaped characters, nested partitions and attributes in varying order,
// to show that none of this is lost on the way through a save.
const char* const ROUND_TRIPS[] = {
    "<settings mode=\"ASX4\" custom_db_dir=\"db &amp; co\"/>"
    "<raw_files><raw_file bitswap=\"true\" type=\"HEX\" id=\"r1\">data/&lt;a&gt;.hex</raw_file></raw_files>"
    "<bitstreams><bitstream id=\"b1\"><path signing=\"ON\" signing_pem_file=\"sign.pem\" compression=\"true\""
    " security_opt_no_jtag=\"2\">design.sof</path><path>second.sof</path></bitstream></bitstreams>"
    "<assignments><assignment page=\"1\" partition_id=\"P1\"><bitstream_id section=\"HPS\">b1</bitstream_id>"
    "</assignment><assignment partition_id=\"P2\"><raw_file_id addr_mode=\"ABS\" addr_offset=\"0x100\">r1"
    "</raw_file_id></assignment></assignments>"
    "<flash_devices><flash_loader>ZE7H50</flash_loader><flash_device type=\"MT25QU512\" id=\"F1\">"
    "<partition reserved=\"true\" extra_space=\"262144\" fixed_s_addr=\"true\" s_addr=\"0x00020000\" e_addr=\"auto\""
    " id=\"FACTORY_IMAGE\"/><partition s_addr=\"auto\" e_addr=\"auto\" id=\"P1\" size=\"4096\"/>"
    "<mbr e_addr=\"0xFFFF\" type=\"0x0C\" id=\"M1\" s_addr=\"0x1000\"><partition s_addr=\"0x2000\" e_addr=\"auto\""
    " id=\"P2\"/></mbr></flash_device></flash_devices>"
    "<output_files><output_file name=\"flash\" directory=\"out\" type=\"JIC\" hps=\"true\">"
    "<file_options direction=\"DOWN\" frequency=\"10MHz\" voltage=\"1_8V\" operation=\"PB\"/>"
    "<secondary_file type=\"MAP\" name=\"flash_map\"/><flash_device_id>F1</flash_device_id></output_file>"
    "<output_file name=\"image\" directory=\"out/rbf\" type=\"RBF\"><bitstream_id>b1</bitstream_id></output_file>"
    "</output_files>",
    // The smallest project a save takes.
    "<output_files><output_file name=\"image\" directory=\".\" type=\"RBF\"/></output_files>",
    // A command-line-only type after the first output file does not stop the save.
    "<settings mode=\"AVSTX8\"/><output_files><output_file name=\"image\" directory=\"out\" type=\"RBF\"/>"
    "<output_file name=\"prog\" directory=\"out\" type=\"JAM\"/></output_files>",
};

TEST_F(PfgUtilSave, ASavedProjectIsValidAndLoadsToTheSameTree)
{
    int row = 0;
    for (const char* body : ROUND_TRIPS)
    {
        SCOPED_TRACE(body);
        PFG_PROJECT project = load(project_file("trip" + std::to_string(row), body));
        ASSERT_NE(project, nullptr);
        // The number goes up only here, so the project file and its saved copy carry the same one.
        const std::string file = folder() + "/saved" + std::to_string(row++) + ".pfg";
        bool result = false;
        // Expects the notice to be the only message, so a warning beside a successful save would
        // fail too.
        EXPECT_EQ(save(project.get(), file, result),
                  (POSTED{{19515, "Saved Vavarivurir Ivuz Edavivizi Setup File " + file}}));
        EXPECT_TRUE(result);
        std::string report;
        EXPECT_TRUE(xmllint_accepts(file, report)) << report;
        // rfind with position 0 can match only at the very start, which makes this a test of the
        // prefix.
        EXPECT_EQ(read_file(file).rfind("<pfg version=\"1\">", 0), 0u) << read_file(file);
        PFG_PROJECT reloaded = load(file);
        ASSERT_NE(reloaded, nullptr);
        // Trees are compared by the text they are written as. The next check adds that the file is
        // this same text with one line end behind it.
        EXPECT_EQ(written(reloaded.get()), written(project.get()));
        EXPECT_EQ(read_file(file), written(project.get()) + "\n");
    }
}

TEST_F(PfgUtilSave, CommandLineOnlyFirstOutputsAreSavedOnlyWhenTheSettingAllowsIt)
{
    // The order of the outputs matters: JAM comes first here and blocks the save, while the last
    // body of ROUND_TRIPS has it second and is saved without the setting.
    PFG_PROJECT project = load(project_file(
        "stapl", "<settings mode=\"AVSTX8\"/><output_files><output_file name=\"prog\" directory=\"out\" type=\"JAM\"/>"
                 "<output_file name=\"image\" directory=\"out\" type=\"RBF\"/></output_files>"));
    ASSERT_NE(project, nullptr);
    const std::string file = folder() + "/stapl_saved.pfg";
    bool result = false;
    // The refusal is a warning and not an error, so save still returns true. A caller cannot
    // conclude from the result that a file was written, which is why its absence is checked
    // separately.
    EXPECT_EQ(save(project.get(), file, result),
              (POSTED{{19855, "Cannot generate Vavarivurir Ivuz Edavivizi Setup File (.pfg) for output file type .jam. "
                              "The output file type can only be supported through the -c or --convert command option. "
                              "Remove --save command option to avoid this warning."}}));
    EXPECT_TRUE(result);
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(file));

    // The same project and path as before, so the setting alone makes the difference.
    cfg_set_value("PFG_ALWAYS_ALLOW_SAVE_FILE", "on");
    save(project.get(), file, result);
    EXPECT_TRUE(result);
    EXPECT_NE(read_file(file).find("type=\"JAM\""), std::string::npos);
}

TEST_F(PfgUtilSave, AFailedWriteLeavesTheOldFileAndIsReported)
{
    PFG_PROJECT project = load(project_file("small", ROUND_TRIPS[1]));
    ASSERT_NE(project, nullptr);
    // Starts as true, so the false expected below must come from the save.
    bool result = true;
    // A folder that does not exist: no file, the input/output error.
    const std::string nowhere = folder() + "/no/such/folder/p.pfg";
    EXPECT_EQ(save(project.get(), nowhere, result), (POSTED{{19478, "Can't save or open file " + nowhere}}));
    EXPECT_FALSE(result);
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(nowhere));

    // A write cut short by the file-size limit: the old file stays whole.
    const std::string file = folder() + "/kept.pfg";
    // Gives the failing save something to destroy; the last check wants exactly this text back.
    std::ofstream(file) << "old contents\n";
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit limit = old_limit;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 16 bytes
    // cannot hold a project: the opening tag with its version alone takes 17.
    limit.rlim_cur = 16;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const POSTED messages = save(project.get(), file, result);
    // Limit and signal handling apply to the whole process, so both are put back before any
    // expectation runs and might write output of its own.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(messages, (POSTED{{19478, "Can't save or open file " + file}}));
    EXPECT_FALSE(result);
    EXPECT_EQ(read_file(file), "old contents\n");
}

TEST_F(PfgUtilSave, SavingReplacesAnOlderFileAndItsVersion)
{
    PFG_PROJECT project = load(project_file("versioned", ROUND_TRIPS[1]));
    ASSERT_NE(project, nullptr);
    // A version other than 1 in the tree, to show that the save writes its own number and does not
    // copy this one.
    project->write_attribute_value("version", 7);
    const std::string file = folder() + "/replaced.pfg";
    // Much longer than the new project, so text left over from the old file would show as an x.
    // The check at the end works only because the small project itself holds no x.
    std::ofstream(file) << std::string(4096, 'x');
    bool result = false;
    save(project.get(), file, result);
    EXPECT_TRUE(result);
    EXPECT_EQ(read_file(file).rfind("<pfg version=\"1\">", 0), 0u) << read_file(file);
    EXPECT_EQ(read_file(file).find('x'), std::string::npos);
}

TEST_F(PfgUtilSave, TheCatalogsIdsAreRegisteredAndItsNoticesMayBeSuppressed)
{
    // The expected kind of each id; 19515 is the only notice and 19855 the only warning among
    // them.
    const std::pair<unsigned, MSG_POST_TYPE> ids[] = {
        {19478, MSG_POST_TYPE_ERROR}, {19504, MSG_POST_TYPE_ERROR}, {19515, MSG_POST_TYPE_INFO},
        {19516, MSG_POST_TYPE_ERROR}, {19855, MSG_POST_TYPE_WARNING}, {19856, MSG_POST_TYPE_ERROR},
        {20715, MSG_POST_TYPE_ERROR}, {20760, MSG_POST_TYPE_ERROR}, {20809, MSG_POST_TYPE_ERROR},
    };
    for (const auto& [id, type] : ids)
    {
        MSG_POST_TYPE registered = MSG_POST_TYPE_ERROR;
        EXPECT_TRUE(MSG_INDEX::get_default_index().get_post_type(id, registered)) << id;
        EXPECT_EQ(registered, type) << id;
    }
    PFG_PROJECT project = load(project_file("suppressed", ROUND_TRIPS[1]));
    ASSERT_NE(project, nullptr);
    // Holds until the end of the test and covers only the notice of a successful save.
    MSG_TEST_SUPPRESS suppress({19515});
    bool result = false;
    // Suppressing the notice must not suppress the work: the list is empty, yet the result is true
    // and the file exists.
    EXPECT_EQ(save(project.get(), folder() + "/suppressed_saved.pfg", result), POSTED{});
    EXPECT_TRUE(result);
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(folder() + "/suppressed_saved.pfg"));
}

TEST(PfgUtilMessages, TheGeneratorsMessagesOfTheProjectRoads)
{
    struct CASE
    {
        // Owned by the row only until the loop takes it over, so each message can be posted just
        // once.
        MSG_POST* message;
        unsigned id;
        std::string text;
    };
    // The messages are built here but not posted yet. Punctuation differs between the texts:
    // GENERIC_ERROR puts a full stop behind its reason, so "no room" ends as "no room.", while the
    // corrupted file and integrity messages end with the reason as given.
    const CASE cases[] = {
        {MSG_PFG::E::CAN_NOT_GENERATE("a.jic"), 19856, "Cannot generate programming file a.jic"},
        {MSG_PFG::E::OUTPUT_DIRECTORY_DOES_NOT_EXISTS("out"), 20760,
         "Output directory \"out\" doesn't exists. Please specify a valid output directory."},
        {MSG_PFG::E::GENERIC_ERROR("a.jic", "no room"), 20809, "Can't generate programming file a.jic - no room."},
        {MSG_PFG::E::CORRUPTED_FILE_WITH_REASON("p.pfg", "why"), 19504, "File p.pfg is corrupted. why"},
        {MSG_PFG::E::INTEGRITY_CHECK_ERROR("bad CRC"), 20715, "The programming file integrity check failed. bad CRC"},
    };
    for (const CASE& c : cases)
    {
        // One capture per row, so the list below holds the text of this message alone.
        MSG_CAPTURE capture;
        // Takes over the pointer from the table and deletes the message at the end of the round.
        std::unique_ptr<MSG_POST> message(c.message);
        message->post();
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.text});
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, c.id)) << c.id;
    }
}

}  // namespace
