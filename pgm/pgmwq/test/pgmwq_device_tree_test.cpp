// The device tree of a programmer window the frame manager opened: legal
// masks by mode, family and file, the boxes a row offers and what clicking
// the tree's own boxes changes in the elements, the chain tests before a
// mode change and Start, and the row texts.
#include "pgmwq_device_tree_fixture.h"

#include <QColor>
#include <QHeaderView>

namespace {

using namespace pgmwq_tree_test;

TEST_F(PgmwqDeviceTree, LegalMasksByModeFamilyAndFile)
{
    // Makes "multiple" known as a generic device, the name the first three cases give to an
    // element whose file serves several devices.
    PGM_SAMPLE_DATABASE::install({{"multiple", DEV_FAMILY_GENERIC, {}}});
    // The comma-separated device names go into the element's data. An empty string leaves the
    // element without data, which is a case of its own.
    auto multiple = [](const std::string& devices) {
        PGM_CHAIN_ELEMENT* made = element("multiple", "chain.jbc");
        if (!devices.empty())
            made->set_bitfield(stapl_data(devices));
        return made;
    };
    const struct
    {
        const char* what;
        // A factory, so that each element is made for its own case and deleted right after it.
        std::function<PGM_CHAIN_ELEMENT*()> make;
        PGM_PROGRAMMING_MODE mode;
        // A sum of operation bits: Program 1, Verify 2, Blank-Check 4, Examine 8, Security 16,
        // Read Checksum 32, Erase 128. So 143 is 128 + 8 + 4 + 2 + 1, which leaves out Security
        // and Read Checksum, and 151 is 128 + 16 + 4 + 2 + 1, which leaves out Examine and Read
        // Checksum.
        unsigned legal;
    } cases[] = {
        {"multiple without data", [&] { return multiple(""); }, PGM_JTAG, 1},
        {"multiple naming an unknown and a family-41 device",
         [&] { return multiple(" NOSUCHDEV , ZB7256B "); }, PGM_JTAG, 151},
        {"multiple naming only devices of other families", [&] { return multiple("NOSUCHDEV,ZC10A"); }, PGM_JTAG, 1},
        {"family 41 with a file", [] { return element("ZB7256B", "a.pof"); }, PGM_JTAG, 255},
        {"family 41, Security only with a file", [] { return element("ZB7256B"); }, PGM_JTAG, 255 & ~16u},
        {"family 41 in the socket", [] { return element("ZB7256B", "a.pof"); }, PGM_IN_SOCKET, 191},
        {"family 40", [] { return element("ZB7128AE", "a.pof"); }, PGM_JTAG, 191},
        {"flash CPLD", [] { return element("ZBV240", "a.pof"); }, PGM_JTAG, 223},
        {"serial configuration device in Active Serial", [] { return element("ZS16", "a.pof"); },
         PGM_ACTIVE_SERIAL, 143},
        {"serial configuration device with a .jic in JTAG", [] { return element("ZS16", "a.jic"); }, PGM_JTAG, 143},
        {"serial configuration device at the top without file", [] { return element("ZS16"); }, PGM_JTAG, 0},
        {"flash FPGA .pof", [] { return element("ZQ02SA", "a.pof"); }, PGM_JTAG, 207},
        {"flash FPGA .sof", [] { return element("ZQ02SA", "a.sof"); }, PGM_JTAG, 1},
        {"an .rbf in Passive Serial", [] { return element("ZB7256B", "a.rbf"); }, PGM_PASSIVE_SERIAL, 1},
    };
    for (const auto& c : cases)
    {
        PGM_CHAIN_ELEMENT* made = c.make();
        // The element never enters the tree here; the mask follows from the element and the mode
        // alone, and the test deletes what it made.
        EXPECT_EQ(pgmwq_get_legal_mask(made, c.mode), c.legal) << c.what;
        delete made;
    }
    // A null element is accepted and has no legal operation.
    EXPECT_EQ(pgmwq_get_legal_mask(nullptr, PGM_JTAG), 0u);
}

TEST_F(PgmwqDeviceTree, FlashChildrenKeyAndPrRowsOffer)
{
    // Builds a device with one flash child at index 0. The three flags are set by hand to say
    // which kind of loader reaches the flash, and each case sets one of them.
    auto flash_child = [](const char* child_device, const char* child_file, bool sfl, bool pfl, bool ufp) {
        PGM_CHAIN_ELEMENT* made = element("ZC10A");
        EXPECT_TRUE(made->setup_child_device(child_device, 0, true));
        made->set_child_filename(0, child_file);
        made->has_sfl_child = sfl;
        made->has_pfl_child = pfl;
        made->ufp_element = ufp;
        return made;
    };
    const struct
    {
        const char* what;
        std::function<PGM_CHAIN_ELEMENT*()> make;
        // Without a fitting file the mask is 140, that is Erase 128, Examine 8 and Blank-Check 4,
        // which need no file. A file that suits the loader adds Program and Verify: 140 + 1 + 2 =
        // 143. The same .pof therefore gives 143 on a CFI flash and 140 on a serial one.
        unsigned legal;
    } cases[] = {
        {"serial flash without file", [&] { return flash_child("ZS16", "", true, false, false); }, 140},
        {"serial flash with a .jic", [&] { return flash_child("ZS16", "boot.jic", true, false, false); }, 143},
        {"serial flash with a .pof", [&] { return flash_child("ZS16", "boot.pof", true, false, false); }, 140},
        {"CFI flash with a .pof on its page",
         [&] { return flash_child("CFI_512Mb", "pages.pof", false, true, false); }, 143},
        {"CFI flash without file", [&] { return flash_child("CFI_512Mb", "", false, true, false); }, 140},
        {"soft-CPU flash with a .flash", [&] { return flash_child("CFI_512Mb", "data.flash", false, false, true); },
         143},
        {"soft-CPU flash with a .pof", [&] { return flash_child("CFI_512Mb", "data.pof", false, false, true); }, 143},
        {"soft-CPU flash with a .jic", [&] { return flash_child("CFI_512Mb", "data.jic", false, false, true); }, 140},
    };
    for (const auto& c : cases)
    {
        PGM_CHAIN_ELEMENT* made = c.make();
        EXPECT_EQ(m_tree->get_child_legal_mask(made, 0), c.legal) << c.what;
        delete made;
    }

    // Key and PR file rows, as the boxes of their rows show it.
    PGM_CHAIN_ELEMENT* zek = element("ZB7256B", "a.pof");
    // The extension of the key file decides what its row offers, so the two key files differ in
    // nothing else that matters here.
    zek->set_key_filename(m_folder.path().toStdString() + "/key.zek");
    PGM_CHAIN_ELEMENT* zky = element("ZB7256B", "b.pof");
    zky->set_key_filename(m_folder.path().toStdString() + "/root.zky");
    PGM_CHAIN_ELEMENT* pr = element("ZB7256B", "c.pof");
    pr->set_pr_filename(m_folder.path().toStdString() + "/region.rbf");
    add({zek, zky, pr});
    // The key row is the first child row of its device. A .zek gives 13, that is Program 1,
    // Blank-Check 4 and Examine 8; a .zky adds Verify 2 and gives 15; the PR file's row has
    // Program alone.
    EXPECT_EQ(enabled(row(0, 0)), 13u);
    EXPECT_EQ(enabled(row(1, 0)), 15u);
    EXPECT_EQ(enabled(row(2, 0)), 1u);
    EXPECT_EQ(text(row(0, 0), 0).toStdString(), m_folder.path().toStdString() + "/key.zek");
    EXPECT_EQ(text(row(2, 0), 1), "bitstream");
}

// One small chain, a click or two per case on the tree's own boxes.
TEST_F(PgmwqDeviceTree, EnabledBoxesAndClickRules)
{
    // Each tick narrows what the other boxes of the row offer. With nothing ticked 255 - 64 = 191
    // is enabled; after Program 1 + 2 + 4 + 16 = 23 is left, so Erase, Examine and Read Checksum
    // are gone.
    const struct
    {
        const char* what;
        PGM_PROGRAMMING_MODE mode;
        std::vector<int> clicks;  // on row 0
        unsigned enabled;         // of row 0 after the clicks
        unsigned mask;            // stored in element 0
    } cases[] = {
        {"nothing ticked", PGM_JTAG, {}, 255 & ~64u, 0},
        {"Program disables Erase", PGM_JTAG, {PROGRAM}, 1 | 2 | 4 | 16, 1},
        {"Verify without Program disables Erase and Blank-Check", PGM_JTAG, {VERIFY}, 1 | 2 | 16, 2},
        {"Security disables Erase", PGM_JTAG, {SECURITY}, 1 | 2 | 16, 16},
        {"Erase leaves Blank-Check and itself", PGM_JTAG, {ERASE}, 4 | 128, 128},
        {"Blank-Check alone disables Verify, Security and Examine", PGM_JTAG, {BLANK}, 1 | 4 | 128, 4},
        {"Read Checksum leaves only itself", PGM_JTAG, {READ}, 32, 32},
        {"Examine leaves itself alone", PGM_JTAG, {EXAMINE}, 8, 8},
        {"Examine, then cleared", PGM_JTAG, {EXAMINE, EXAMINE}, 255 & ~64u, 0},
    };
    for (const auto& c : cases)
    {
        set_mode(c.mode);
        // Data that reads back: the Read Checksum column is shown.
        PGM_CHAIN_ELEMENT* cpld = element("ZB7256B", "cpld.pof");
        // The element keeps this pointer, so the test does not delete the data itself.
        auto* data = new PGMIO_BITFIELD;
        data->set_file_kind(PGMIO_FILE_POF);
        cpld->set_bitfield(data);
        add({cpld, element("ZB7256B", "other.pof")});
        for (int column : c.clicks)
            click(row(0), column);
        // The enabled boxes, the ticks shown and the mask stored in the element are checked apart,
        // since a click has to keep the three in step.
        EXPECT_EQ(enabled(row(0)), c.enabled) << c.what;
        EXPECT_EQ(ticked(row(0)), c.mask) << c.what;
        EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), c.mask) << c.what;
        // Empties the tree so that row(0) of the next case is that case's own device.
        clear_chain();
    }
}

TEST_F(PgmwqDeviceTree, ExamineAnywhereLeavesOnlyItsOwnBox)
{
    add({element("ZB7256B", "a.pof"), element("ZB7256B", "b.pof")});
    // Program is ticked on the other row first, so that Examine has a tick to take away there.
    click(row(1), PROGRAM);
    click(row(0), EXAMINE);
    EXPECT_EQ(enabled(row(0)), 8u);
    // The other row loses Program; a disabled box is never ticked.
    EXPECT_EQ(enabled(row(1)), 0u);
    EXPECT_EQ(m_model->get_element(row(1))->get_operation_mask(), 0u);
    EXPECT_TRUE(m_tree->is_examine_flag());
    // Clearing Examine gives the other row its boxes back but not its tick: 191 is the set of a
    // row with nothing ticked, while a ticked Program would leave 23.
    click(row(0), EXAMINE);
    EXPECT_FALSE(m_tree->is_examine_flag());
    EXPECT_EQ(enabled(row(1)), 255 & ~64u);
}

TEST_F(PgmwqDeviceTree, ActiveSerialProgramClearedWithVerifyAndBlankCheckClearsBlankCheckEverywhere)
{
    set_mode(PGM_ACTIVE_SERIAL);
    // The device and its child both start with Program, Verify and Blank-Check, 1 + 2 + 4 = 7, so
    // the test can see that a click on the device row reaches the child too.
    PGM_CHAIN_ELEMENT* serial = element("ZS16", "image.pof", 1 | 2 | 4);
    ASSERT_TRUE(serial->setup_child_device("ZS16", 1 | 2 | 4, true));
    add({serial});
    // This click clears Program, and Blank-Check goes with it: 7 - 1 - 4 leaves Verify, 2.
    click(row(0), PROGRAM);
    EXPECT_EQ(serial->get_operation_mask(), 2u);
    EXPECT_EQ(serial->get_child_operation_mask(0), 2u);
    // Ticking Program again adds 1 to the 2 that was left; Blank-Check does not return, so the
    // mask is 3 and not 7.
    click(row(0), PROGRAM);
    EXPECT_EQ(serial->get_operation_mask(), 3u);
    EXPECT_EQ(serial->get_child_operation_mask(0), 3u);
}

TEST_F(PgmwqDeviceTree, ProgramOnACfiFlashTicksItsPagesNotTheNextFlash)
{
    PGM_CHAIN_ELEMENT* loader = element("ZT1A");
    // Children are numbered in the order of these calls: the first flash is 0, its page 1 and the
    // second flash 2. The tree nests them instead, so child 1 is row(0, 0, 0) and child 2 is
    // row(0, 1).
    ASSERT_TRUE(loader->setup_cfi_child_device("CFI_512Mb", 0, true));
    ASSERT_TRUE(loader->setup_child_device("ZT16", 0, false));  // a page of the first flash
    ASSERT_TRUE(loader->setup_cfi_child_device("CFI_512Mb", 0, false));
    // The flashes get a .pof each because Program is not legal on a CFI flash without a file.
    loader->set_child_filename(0, "pages.pof");
    loader->set_child_filename(2, "more.pof");
    add({loader});
    ASSERT_EQ(m_model->rowCount(row(0)), 2);        // the two flashes
    ASSERT_EQ(m_model->rowCount(row(0, 0)), 1);     // the page under the first
    // The click on child 0 carries on to the page, child 1, and stops at child 2, where the next
    // flash begins.
    click(row(0, 0), PROGRAM);
    EXPECT_EQ(loader->get_child_operation_mask(0), 1u);
    EXPECT_EQ(loader->get_child_operation_mask(1), 1u);
    EXPECT_EQ(loader->get_child_operation_mask(2), 0u);
    EXPECT_EQ(ticked(row(0, 0, 0)), 1u);
    EXPECT_EQ(ticked(row(0, 1)), 0u);
}

TEST_F(PgmwqDeviceTree, OnChipSectorsFollowOnlyALockedFirstChild)
{
    // This element comes from a flash FPGA file and brings three on-chip children, the first of
    // them locked. Both facts are asserted, as the rest of the test depends on them.
    PGM_CHAIN_ELEMENT* locked = file_element("ZQ02SA", "flash_fpga.pof");
    ASSERT_EQ(locked->get_n_children(PGM_POF_BLOCK_FLASH), 3u);
    ASSERT_TRUE(locked->is_child_locked(0));
    // The same device with two children set up by hand, to compare with the locked one.
    PGM_CHAIN_ELEMENT* loose = element("ZQ02SA", "loose.pof");
    ASSERT_TRUE(loose->setup_child_device("ZQ02SA", 0, true));
    ASSERT_TRUE(loose->setup_child_device("ZQ02SA", 0, false));
    add({locked, loose});
    // One click on the device row gives all three sectors the Program bit.
    click(row(0), PROGRAM);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(locked->get_child_operation_mask(i), 1u) << i;
    // Here the same click stays with the device: both children keep an empty mask.
    click(row(1), PROGRAM);
    EXPECT_EQ(loose->get_child_operation_mask(0), 0u);
    EXPECT_EQ(loose->get_child_operation_mask(1), 0u);
}

TEST_F(PgmwqDeviceTree, MultipleOrUnmatchedNamesDisableAllEightBoxes)
{
    PGM_CHAIN_ELEMENT* shared = element("ZB7256B", "a.pof", 1 | 2);
    // The name is changed after the element was made with a known device. One name now lists two
    // devices with a slash, the other matches none.
    shared->set_device_name("ZB7256B/ZB7160B");
    PGM_CHAIN_ELEMENT* unmatched = element("ZB7256B", "b.pof", 1);
    unmatched->set_device_name("ZB7256B!");
    add({shared, unmatched});
    EXPECT_EQ(enabled(row(0)), 0u);
    EXPECT_EQ(enabled(row(1)), 0u);
    // The elements started with masks 3 and 1. Disabling the boxes also clears the stored
    // operations, so that nothing the user can no longer untick stays behind.
    EXPECT_EQ(shared->get_operation_mask(), 0u);
    EXPECT_EQ(unmatched->get_operation_mask(), 0u);
}

TEST_F(PgmwqDeviceTree, UntickingSecurityOfASecuredFileAsksFirst)
{
    for (int answer : {MSG_ANSWER_NO, MSG_ANSWER_YES})
    {
        // The mask is Program 1 + Security 16, so the click below unticks Security instead of
        // ticking it.
        PGM_CHAIN_ELEMENT* secured = element("ZB7256B", "secured.pof", 1 | 16);
        auto* data = new PGMIO_BITFIELD;
        // This flag in the file's data is what makes the file a secured one and brings up the
        // question.
        data->set_security(1);
        secured->set_bitfield(data);
        add({secured});
        MSG_CAPTURE capture;
        // The answer has to be queued before the click, because the question is put while the
        // click is being handled.
        capture.push_answer(answer);
        click(row(0), SECURITY);
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 212053));
        // No leaves everything as it was. Yes clears the Security bit of the element, the flag in
        // the data and the tick in the box; the data is read through the pointer handed over
        // above, which the element still uses.
        const bool kept = answer == MSG_ANSWER_NO;
        EXPECT_EQ((secured->get_operation_mask() & 16) != 0, kept);
        EXPECT_EQ(data->get_security(), kept ? 1u : 0u);
        EXPECT_EQ((ticked(row(0)) & 16) != 0, kept);
        clear_chain();
    }
}

TEST_F(PgmwqDeviceTree, ChainTestsBeforeAModeChangeAndStart)
{
    PGM_CHAIN_ELEMENT* first = element("ZB7256B", "first.pof", 1);
    PGM_CHAIN_ELEMENT* second = element("ZB7256B", "second.pof", 1);
    for (PGM_CHAIN_ELEMENT* e : {first, second})
    {
        auto* data = new PGMIO_BITFIELD;
        // Both files have JTAG disabled, so the single message expected below shows that the test
        // of the chain ends at the first device it refuses.
        data->set_jtag_disabled(true);
        e->set_bitfield(data);
    }
    add({first, second});
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_tree->all_devices_are_legal(PGM_JTAG));
        const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "JTAG support disabled in file " + FIO_PATH("first.pof").fullpath());
        // Passive Serial takes only .sof files, without a message.
        EXPECT_FALSE(m_tree->all_devices_are_legal(PGM_PASSIVE_SERIAL));
        // The count is still 1, so the refusal in Passive Serial added no message.
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).size(), 1u);
    }
    first->get_bitfield()->set_jtag_disabled(false);
    second->get_bitfield()->set_jtag_disabled(false);
    // Program was ticked from the start through the mask 1, so this click clears it.
    click(row(1), PROGRAM);  // nothing ticked on the second device
    {
        MSG_CAPTURE capture;
        // A device with nothing ticked does not make the chain illegal; it is reported as
        // bypassed. The first device still has Program and gets no message.
        EXPECT_TRUE(m_tree->all_devices_are_legal(PGM_JTAG));
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{
                      "Cannot program device ZB7256B in JTAG mode--device will be bypassed in JTAG chain"});
    }
    // One ticked device is enough to start. The next click takes the last tick away, and Start is
    // refused.
    EXPECT_TRUE(m_tree->can_start());
    click(row(0), PROGRAM);
    EXPECT_FALSE(m_tree->can_start());
    // The elements still have nothing ticked, yet Passive Serial may start: that mode shows no
    // operation columns in which a tick could be set.
    set_mode(PGM_PASSIVE_SERIAL);
    EXPECT_TRUE(m_tree->can_start());
}

TEST_F(PgmwqDeviceTree, StartStartsWhenOnlyAFlashChildIsTicked)
{
    PGM_CHAIN_ELEMENT* loader = element("ZC10A", "design.sof");
    // The child gets Blank-Check, 4, while the device itself is given no operation.
    ASSERT_TRUE(loader->setup_child_device("ZS16", 4, true));
    loader->has_sfl_child = true;
    add({loader});
    EXPECT_TRUE(m_tree->can_start());
    // With the child's mask at 0 the same chain can no longer start, so it was the child's tick
    // alone that allowed it before.
    loader->set_child_operation_mask(0, 0);
    EXPECT_FALSE(m_tree->can_start());
}

TEST_F(PgmwqDeviceTree, FuseQuestionComesOnceAndRootKeyOnlyForTheFirstKeyRow)
{
    PGM_CHAIN_ELEMENT* first = element("ZB7256B", "a.pof");
    first->set_key_filename("/keys/design.zek");
    // Mask 1 asks for Program on the key row; both rows have it, so both would have reason to ask.
    first->set_key_operation_mask(1);
    PGM_CHAIN_ELEMENT* second = element("ZB7256B", "b.pof");
    second->set_key_filename("/keys/root.zky");
    second->set_key_operation_mask(1);
    add({first, second});
    // Neither key is volatile, so programming them burns fuses, which is what the user has to
    // confirm.
    first->set_volatile_key(false);
    second->set_volatile_key(false);
    for (int answer : {MSG_ANSWER_NO, MSG_ANSWER_YES})
    {
        MSG_CAPTURE capture;
        // One answer is queued for two key rows, and exactly one question may come. The result of
        // the check is that answer: No gives false, Yes gives true.
        capture.push_answer(answer);
        EXPECT_EQ(m_tree->check_for_user_confirmation(), answer == MSG_ANSWER_YES);
        const std::vector<MSG_CAPTURED> asked = capture.of_kind(MSG_KIND_YES_NO);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 20702));
        // The root key file sits on the second row here, so its own question, 20277, does not come
        // and the general one, 20702, is asked.
        EXPECT_FALSE(capture.contains(MSG_KIND_YES_NO, 20277));
    }
    // The root key's question comes for the first key row, spelt in any case.
    first->set_key_filename("/keys/ROOT.ZKY");
    {
        MSG_CAPTURE capture;
        // With the root key on the first row its question is the one asked; after No the general
        // question does not follow.
        capture.push_answer(MSG_ANSWER_NO);
        EXPECT_FALSE(m_tree->check_for_user_confirmation());
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 20277));
        EXPECT_FALSE(capture.contains(MSG_KIND_YES_NO, 20702));
    }
    // A volatile key programs no fuses: nothing is asked.
    first->set_key_filename("/keys/design.zek");
    first->set_volatile_key(true);
    // The second row still names a .zky file, so a volatile key keeps the root key's question away
    // as well.
    second->set_volatile_key(true);
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_tree->check_for_user_confirmation());
    EXPECT_TRUE(capture.of_kind(MSG_KIND_YES_NO).empty());
}

TEST_F(PgmwqDeviceTree, RowTexts)
{
    PGM_SAMPLE_DATABASE::install({{"MULTIPLE", DEV_FAMILY_GENERIC, {}}});
    auto* read = new PGM_CHAIN_ELEMENT;
    // The user code 2748 is 0xABC, which its column shows padded to eight hex digits as 00000ABC.
    read->set_filename(make_file("ZB7256B", "cpld.pof", "--seed 3 --usercode 2748"));
    // The lookup reads the file into the element; the checksum and the user code shown in the row
    // come from that data.
    ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(read, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
    PGM_CHAIN_ELEMENT* empty = element("ZB7256B");
    PGM_CHAIN_ELEMENT* examined = element("ZB7256B");
    // Data without a file name is how a device looks after an examine, and its row says so in
    // place of a file.
    examined->set_bitfield(new PGMIO_BITFIELD);
    PGM_CHAIN_ELEMENT* multiple = element("MULTIPLE", m_folder.path().toStdString() + "/chain.jbc");
    add({read, empty, examined, multiple});
    EXPECT_EQ(text(row(0), 0).toStdString(), read->get_filename());
    EXPECT_EQ(text(row(0), 1), "ZB7256B");
    EXPECT_EQ(text(row(0), 2), QString::asprintf("%08X", read->get_checksum(true)));
    EXPECT_EQ(text(row(0), 3), "00000ABC");
    EXPECT_EQ(text(row(1), 0), "<none>");
    EXPECT_EQ(text(row(1), 2), "00000000");
    EXPECT_EQ(text(row(1), 3), "<none>");
    EXPECT_EQ(text(row(2), 0), "<examine data>");
    // A file for several devices has no single checksum or user code, so both columns show
    // MULTIPLE.
    EXPECT_EQ(text(row(3), 2), "MULTIPLE");
    EXPECT_EQ(text(row(3), 3), "MULTIPLE");
    // With a project open, files show relative to its folder.
    m_frame->get_prj_ui_mgr()->set_project_directory(m_folder.path());
    // The row texts are rebuilt by update, so it has to follow each change of the project folder.
    m_tree->update(QModelIndex());
    EXPECT_EQ(text(row(0), 0), "cpld.pof");
    m_frame->get_prj_ui_mgr()->set_project_directory(QString());
    m_tree->update(QModelIndex());
    EXPECT_EQ(text(row(0), 0).toStdString(), read->get_filename());

    // Passive Serial keeps File, Device and Checksum.
    set_mode(PGM_PASSIVE_SERIAL);
    m_tree->update(QModelIndex());
    // A hidden column has width 0. Columns 0 to 2 stay visible and 3 to 14 are hidden.
    for (int column = 0; column < 15; ++column)
        EXPECT_EQ(m_tree->columnWidth(column) > 0, column < 3) << column;
    vfcq_test_screenshot(m_frame, "passive_serial");
    set_mode(PGM_JTAG);
    m_tree->update(QModelIndex());
    EXPECT_GT(m_tree->columnWidth(3), 0);
    EXPECT_GT(m_tree->columnWidth(PROGRAM), 0);
    EXPECT_GT(m_tree->columnWidth(12), 0);  // ISP CLAMP is legal: IPS files are offered
    EXPECT_EQ(m_tree->columnWidth(13), 0);  // no flash FPGA: no EKP file
}

// A device without file whose flashes have no loader in its design offers
// the device database's loader image: once a flash's Program is ticked the
// device is programmed with it, its row names it in blue with the image's
// checksum. A device the database has no image for offers none.
TEST_F(PgmwqDeviceTree, LoaderHelperImagesOfTheDeviceDatabaseShowInBlue)
{
    // One device with a loader image and one without go through the same steps, so the image alone
    // makes the difference.
    const struct
    {
        const char* device;
        bool has_image;
    } cases[] = {{"ZT1A", true}, {"ZT4A016", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        FIO_PATH image;
        bool exists = false;
        // Asks the device database directly, so that a missing or unexpected image stops the test
        // here and not as a puzzling row text further down.
        PGM_CHAIN_ELEMENT::get_helper_filename(device(c.device), image, true, &exists, PGM_HELPER_TYPE_FACTORY);
        ASSERT_EQ(exists, c.has_image) << image.fullpath();
        PGM_CHAIN_ELEMENT* made = element(c.device);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(made, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
        ASSERT_TRUE(made->setup_cfi_child_device("CFI_512Mb", 0, true));
        // The flash needs the loader, but the device's design does not have it loaded; this is the
        // state in which the helper image is offered.
        ASSERT_TRUE(made->has_pfl_child && !made->pfl_loaded);
        made->set_child_filename(0, "pages.pof");
        add({made});
        // The click goes to the flash's row. The device's own Program is never clicked, yet it is
        // ticked afterwards if there is an image to load, and stays clear if there is none.
        click(row(0, 0), PROGRAM);
        EXPECT_EQ(made->get_operation_mask() & PGM_OP_PROGRAM, c.has_image ? PGM_OP_PROGRAM : 0u);
        EXPECT_EQ(ticked(row(0)) & PGM_OP_PROGRAM, c.has_image ? PGM_OP_PROGRAM : 0u);
        const QModelIndex file_cell = row(0).sibling(0, 0);
        if (c.has_image)
        {
            EXPECT_EQ(text(row(0), 0), "Factory default PFL image");
            EXPECT_EQ(m_model->data(file_cell, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
            // The checksum pgmfile prints for the image file.
            const std::string printed = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " +
                                                  image.fullpath());
            EXPECT_NE(printed.find("Checksum: " + text(row(0), 2).toStdString()), std::string::npos) << printed;
            // Eight zeros are the text of a row without data, so this rules out a match on an
            // empty checksum.
            EXPECT_NE(text(row(0), 2), "00000000");
        }
        else
        {
            EXPECT_NE(text(row(0), 0), "Factory default PFL image");
            // Without an image the file cell keeps the ordinary black text.
            EXPECT_EQ(m_model->data(file_cell, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
        }
        vfcq_test_screenshot(m_frame, QStringLiteral("helper_") + c.device);
        // The chain is emptied before the next device, which would otherwise not be row 0.
        clear_chain();
    }
}

// A box the user clicks changes the document: the window shows it modified
// and offers Save.
TEST_F(PgmwqDeviceTree, AClickedBoxMarksTheWindowModified)
{
    add({element("ZB7256B", "a.pof")});
    // The flag and the Save item are reset after the row was added, so that what is seen below can
    // come only from the click.
    m_frame->setWindowModified(false);
    QAction* save = m_frame->get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE);
    // Asserted, since the pointer is used right after.
    ASSERT_NE(save, nullptr);
    save->setEnabled(false);
    click(row(0), PROGRAM);
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_TRUE(save->isEnabled());
    vfcq_test_screenshot(m_frame, QStringLiteral("modified"));
}

TEST_F(PgmwqDeviceTree, ClickingACellWithoutBoxReportsAndTheWindowStaysUsable)
{
    add({element("ZB7256B", "a.pof")});
    // Column 1 holds the device name and has no box. The call reports an internal error and
    // returns, so the test can go on with the same window.
    m_tree->on_update_device_tree_mask(row(0).sibling(0, 1));
    // The list must be known to hold an entry before back() is called on it.
    ASSERT_FALSE(zui_get_internal_error_boxes().empty());
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "CheckBox in Device Tree is not initialized");
    // The automation's click on a box still works; a disabled one changes nothing.
    m_tree->on_update_device_tree_mask(row(0).sibling(0, PROGRAM));
    EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), 1u);
    // Erase is disabled while Program is ticked, so the mask stays 1 instead of becoming 128 or
    // 129.
    m_tree->on_update_device_tree_mask(row(0).sibling(0, ERASE));
    EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), 1u);
}

}  // namespace
