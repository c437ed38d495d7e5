// The loader-image checker's completeness check over parts lists and
// helper-image folders: its sections for both flows, the progress dots, the
// images it generates, and the report mailed to a local SMTP receiver.
#include "pgmd_sfl_checker_support.h"

#include "messaging.h"
#include "threads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

const std::string SARNET_IMAGE = "sfl_enhanced_05_02a11efd.sof";
const std::string QUENBY_IMAGE = "sfl_enhanced_31_03100efd.sof";

class PgmdSflCheck : public PgmdSflTest
{
protected:
    void SetUp() override
    {
        PgmdSflTest::SetUp();
        // Nothing is mailed unless a test lists the addresses; a mail that
        // should not go out would end in a failed run (nothing listens).
        m_settings.set("PGM_COMMON_REPORT_MAIL_RELAY", "127.0.0.1:9");
    }

    bool check(std::string* printed = nullptr)
    {
        bool complete = false;
        bool ran = false;
        PGMD_SFL_IMAGES_CHECKER checker;
        MSG_CAPTURE capture;
        const std::string text =
            pgmd_test_printed([&] { ran = msg_run_guarded([&] { complete = checker.check_sfl_images(); }); });
        EXPECT_TRUE(ran) << capture.texts(MSG_KIND_INTERNAL_ERROR)[0];
        EXPECT_TRUE(capture.texts(MSG_KIND_WARNING).empty()) << capture.texts(MSG_KIND_WARNING)[0];
        if (printed)
            *printed = text;
        return complete;
    }

    std::string opening() const
    {
        return "Checking the input file and SFL destination folder ...\n   Input file: " +
               (templates() / "pgm_parts.txt").string() + "\n   SFL folder: " + (m_root / "devdb").string() +
               "/programmer//helper_sofs/\n\nAnalyzing pgm_parts.txt ...\n\n";
    }
};

const std::string FINISHED = "\n\nFinished checking the pgm_parts.txt\n\n";
const std::string NO_OLD = "No SFL image is missing using old flow\n\n";
const std::string NO_NEW = "No SFL image is missing using new flow\n\n";

TEST_F(PgmdSflCheck, ACompleteFolderPrintsTheDotsAndNoneMissing)
{
    parts_list("// comment lines print no dot\n" + pgmd_part_record("ZR5SXF1152C5", "Sarnet", 1152, 0, 1, "0x02A11EFD") +
               pgmd_part_record("KVZN1F40F256C8", "Nimbrel", 256, 0, 1, "0x02A01EFD"));
    helper(SARNET_IMAGE, "ZR5SX");
    helper("sfl_kvzn1f40.sof", "ZN1F40");
    helper("sfl_enhanced_kvzn1f40.sof", "ZN1F40");
    // Addresses to mail, but a relay where nobody listens: a mail would fail.
    m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "0,3");
    std::string printed;
    EXPECT_TRUE(check(&printed));
    EXPECT_EQ(printed, opening() + "   .." + FINISHED + NO_OLD + NO_NEW);
    EXPECT_TRUE(fs::is_empty(projects()));
}

TEST_F(PgmdSflCheck, DotsComeInRowsOfFiftyInGroupsOfFive)
{
    std::string list;
    for (int i = 0; i < 51; ++i)
        list += (i == 10 ? "/ a comment between the records\n" : "") +
                pgmd_part_record("ZT16Q100C7", "Tallow", 100, 0, 1, "0x020A10DD");
    parts_list(list);
    std::string printed;
    EXPECT_TRUE(check(&printed));
    std::string row = "   ";
    for (int group = 0; group < 10; ++group)
        row += "..... ";
    EXPECT_EQ(printed, opening() + row + "\n   ." + FINISHED + NO_OLD + NO_NEW);
}

TEST_F(PgmdSflCheck, MissingImagesOfBothFlowsAreListedAndTheNewOnesBuilt)
{
    // Two parts of one image: the larger package stands for it, on equal
    // packages the first; excluded records still print their dot.
    parts_list(pgmd_part_record("ZR5SXF780I6", "Sarnet", 780, 0, 1, "0x02A11EFD") +
               pgmd_part_record("ZR5SXF1152C5", "Sarnet", 1152, 0, 1, "0x02A11EFD") +
               pgmd_part_record("ZR5SXF1152C5", "Sarnet", 1152, 0, 1, "0x02A11EFD") +
               pgmd_part_record("ZQ02SAU169C8", "Quenby", 169, 0, 1, "0x03100EFD") +
               pgmd_part_record("KVZN1F40F256C8", "Nimbrel", 256, 0, 1, "0x02A01EFD") +
               pgmd_part_record("ZN1F40F484C8", "Nimbrel", 484, 0, 1, "0x02A01EFD") +
               pgmd_part_record("ZR5SXF484C7", "Sarnet", 484, 2, 1, "0x02A11EFD") +
               pgmd_part_record("ZR5SXF256C7", "Sarnet", 0, 0, 1, "0x02A11EFD") +
               pgmd_part_record("ZR5SXU324C7", "Sarnet", 324, 0, 0, ""));
    helper("sfl_enhanced_kvzn1f40.sof", "ZN1F40");
    // The Quenby image is missing too, but its project already holds it.
    write(projects() / "sfl_enhanced_31_03100efd" / QUENBY_IMAGE, "built before\n");
    std::string printed;
    EXPECT_FALSE(check(&printed));

    const fs::path built = projects() / "sfl_enhanced_05_02a11efd/output" / SARNET_IMAGE;
    const std::string exists = " already exists, engineer please copy it to database\n"
                               "      Please check that the network drives of both sites hold it too\n";
    EXPECT_EQ(printed, opening() + "   ..... ...." + FINISHED +
                           "SFL image(s) that is missing using old flow:\n\n"
                           "   sfl_kvzn1f40.sof (KVZN1F40F256C8 )\n\n"
                           "SFL image(s) that is missing using new flow:\n\n"
                           "   " + SARNET_IMAGE + " (ZR5SXF1152C5)\n"
                           "   " + QUENBY_IMAGE + " (ZQ02SAU169C8)\n\n"
                           "Auto generate SFL image(s):\n\n"
                           "   Generating SFL for part ZR5SXF1152C5\n"
                           "      Successfully auto-gen " + SARNET_IMAGE + "\n      " + built.string() + exists +
                           "      This is engineer responsiblity to double check the project setting\n\n"
                           "   Generating SFL for part ZQ02SAU169C8\n      " +
                           (projects() / "sfl_enhanced_31_03100efd" / QUENBY_IMAGE).string() + exists + "\n");
    EXPECT_TRUE(fs::exists(built));
}

TEST_F(PgmdSflCheck, OldFlowNamesOnlyTheKvParts)
{
    parts_list(pgmd_part_record("KVZN1F40F256C8", "Nimbrel", 256, 0, 1, "0x02A01EFD") +
               pgmd_part_record("ZN1F40F484C8", "Nimbrel", 484, 0, 1, "0x02A01EFD"));
    helper("sfl_kvzn1f40.sof", "ZN1F40");
    std::string printed;
    EXPECT_FALSE(check(&printed));
    EXPECT_EQ(printed, opening() + "   .." + FINISHED +
                           "SFL image(s) that is missing using old flow:\n\n"
                           "   sfl_enhanced_kvzn1f40.sof (KVZN1F40F256C8)\n\n" +
                           NO_NEW);
    EXPECT_TRUE(fs::is_empty(projects()));
}

TEST_F(PgmdSflCheck, BrokenRecordsAndAMissingListAreInternalErrors)
{
    struct CASE
    {
        std::string list;
        std::string error;
    };
    const std::vector<CASE> cases = {
        {pgmd_part_record("ZX9A1F256C6", "Sarnet", 256, 0, 1, "0x02A11EFD"), "part != DEV_PART_INVALID"},
        {pgmd_part_record("ZR5SXF1152C5", "Sarnet", 1152, 0, 1, "02A11EFD"), "idcode_string.find(\"0x\") == 0"},
        // The list and the device index disagree on the part's IDCODE.
        {pgmd_part_record("ZR5SXF1152C5", "Sarnet", 1152, 0, 1, "0x12345678"), "sfl == checked_sfl"},
    };
    for (const CASE& c : cases)
    {
        parts_list(c.list);
        PGMD_SFL_IMAGES_CHECKER checker;
        MSG_CAPTURE capture;
        pgmd_test_printed([&] { EXPECT_FALSE(msg_run_guarded([&] { checker.check_sfl_images(); })); });
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.error}) << c.list;
    }
    // A missing list, and a folder in its place (it opens but reads as an
    // empty list, which would report nothing missing).
    fs::remove(templates() / "pgm_parts.txt");
    for (bool folder : {false, true})
    {
        if (folder)
            fs::create_directory(templates() / "pgm_parts.txt");
        PGMD_SFL_IMAGES_CHECKER checker;
        MSG_CAPTURE capture;
        pgmd_test_printed([&] { EXPECT_FALSE(msg_run_guarded([&] { checker.check_sfl_images(); })); });
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"infile.good()"}) << folder;
    }
    fs::remove(templates() / "pgm_parts.txt");

    // A number field that does not read ends the list: the records before
    // it count.
    parts_list(pgmd_part_record("ZT16Q100C7", "Tallow", 100, 0, 1, "0x020A10DD") +
               "ZR5SXF1152C5 DIE C5 Sarnet FBGA many 0 5 C 0 - - - - - 1 0x02A11EFD\n" +
               pgmd_part_record("ZX9A1F256C6", "Sarnet", 256, 0, 1, "0x02A11EFD"));
    std::string printed;
    EXPECT_TRUE(check(&printed));
    EXPECT_EQ(printed, opening() + "   ." + FINISHED + NO_OLD + NO_NEW);
}

// Only a regular file that reads as a programming file for the part's
// device is an image; anything else under its name leaves it missing.
TEST_F(PgmdSflCheck, WhatIsNoImageOfThePartCountsAsMissing)
{
    parts_list(pgmd_part_record("KVZN1F40F256C8", "Nimbrel", 256, 0, 1, "0x02A01EFD"));
    helper("sfl_enhanced_kvzn1f40.sof", "ZN1F40");
    const fs::path image = helpers() / "sfl_kvzn1f40.sof";
    struct CASE
    {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<CASE> cases = {
        {"an empty file", [&] { write(image, ""); }},
        {"a folder", [&] { fs::create_directories(image); }},
        {"a text", [&] { write(image, "sample loader image\n"); }},
        {"the image of another device", [&] { helper(image.filename().string(), "ZR5SX"); }},
        {"a link to nothing", [&] { fs::create_symlink(m_root / "nowhere.sof", image); }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(image);
        c.arrange();
        std::string printed;
        EXPECT_FALSE(check(&printed));
        EXPECT_NE(printed.find("SFL image(s) that is missing using old flow:\n\n   sfl_kvzn1f40.sof (KVZN1F40F256C8 )\n\n"),
                  std::string::npos)
            << printed;
    }
}

// The shipped sample: the parts list and helper folder of the unshipped
// data, whose helper files are short texts in place of images.
TEST_F(PgmdSflCheck, TheSampleDataHoldsNoImages)
{
    fs::copy_file(fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/data/pgm_db/pgm_parts.txt", templates() / "pgm_parts.txt");
    fs::copy(fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/test/data/sfl_checker/programmer/helper_sofs", helpers());
    std::string printed;
    EXPECT_FALSE(check(&printed));
    EXPECT_NE(printed.find("   sfl_kvzn1f40.sof (KVZN1F40F256C8 )\n   sfl_enhanced_kvzn1f40.sof (KVZN1F40F256C8)\n\n"
                           "SFL image(s) that is missing using new flow:\n\n   " + SARNET_IMAGE + " (ZR5SXF1152C5)\n"
                           "   " + QUENBY_IMAGE + " (ZQ02SAU169C8)\n\n"),
              std::string::npos)
        << printed;
    EXPECT_TRUE(fs::exists(projects() / "sfl_enhanced_05_02a11efd/output" / SARNET_IMAGE));
}

// The report goes out only when something is missing: to the SMTP receiver
// on 127.0.0.1, with the result sections and the generation logs but not
// the opening lines or the dots.
TEST_F(PgmdSflCheck, TheReportIsMailedWhenImagesAreMissing)
{
    parts_list(pgmd_part_record("KVZN1F40F256C8", "Nimbrel", 256, 0, 1, "0x02A01EFD"));
    helper("sfl_kvzn1f40.sof", "ZN1F40");
    const std::string transcript = (m_root / "received.txt").string();
    const std::string command = "/usr/bin/python3 " +
                                thr_quote_argument(std::string(ZENTREL_SOURCE_DIR) + "/pgm/common/test/smtp_receiver.py") +
                                " " + thr_quote_argument(transcript);
    FILE* receiver = popen(command.c_str(), "r");
    ASSERT_NE(receiver, nullptr);
    char port[32] = {};
    ASSERT_NE(std::fgets(port, sizeof(port), receiver), nullptr);
    m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "0,3");
    m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", "/usr/bin/perl");
    m_settings.set("PGM_COMMON_REPORT_MAIL_RELAY", "127.0.0.1:" + std::string(port, std::strcspn(port, "\n")));
    EXPECT_FALSE(check());
    EXPECT_EQ(pclose(receiver), 0);

    const std::string received = pgmd_read_file(transcript);
    EXPECT_NE(received.find("Subject: SFL Images Checker notification\n"), std::string::npos) << received;
    EXPECT_NE(received.find("SFL image(s) that is missing using old flow:\n\n"
                            "   sfl_enhanced_kvzn1f40.sof (KVZN1F40F256C8)\n\n" +
                            NO_NEW),
              std::string::npos)
        << received;
    EXPECT_EQ(received.find("Analyzing"), std::string::npos) << received;
}

}  // namespace
