// Elements the device tree makes from files pgmfile writes: every refusal
// with its text and no element left, replacements and what they keep, and
// rows added before the selection or last.
#include "pgmwq_device_tree_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace pgmwq_tree_test;

// Drives a live programmer window and checks that the tree's rows, the manager's element vector
// and the position stored in each element agree. Input is either a file that pgmfile writes into
// the temporary folder or an element that carries just a file name. A test then calls the tree's
// methods or clicks the window's widgets, and compares messages, selection and row order. The
// fixture derived from this one starts with three devices, the middle one with a child row, so
// moves and deletions have something to carry along.
class PgmwqDeviceTreeEdit : public PgmwqDeviceTree
{
protected:
    // Questions are of another message kind and don't appear here. Callers compare the whole list,
    // so a surplus output message fails a test just as a missing one does.
    std::vector<std::string> shown(const MSG_CAPTURE& capture) const { return capture.texts(MSG_KIND_OUTPUT); }
    // Element n of the manager's chain is row n with position n.
    void expect_chain_in_row_order() const
    {
        // This is the manager's own vector, held apart from the model's rows, so a command that
        // moves rows and forgets the manager fails here.
        const std::vector<PGM_CHAIN_ELEMENT*>& chain = m_frame->get_manager()->m_device_chain;
        // Sizes must match before the loop, which indexes the vector by row number. A failure
        // leaves just this helper, and the calling test runs on.
        ASSERT_EQ(int(chain.size()), m_model->rowCount());
        for (int n = 0; n < m_model->rowCount(); ++n)
        {
            EXPECT_EQ(chain[n], m_model->get_element(row(n))) << n;
            EXPECT_EQ(chain[n]->get_position(), unsigned(n)) << n;
        }
    }
};

// Table-driven: each case sets a mode, adds one file to an empty tree and compares the return
// value, the row count and the complete message list.
TEST_F(PgmwqDeviceTreeEdit, RefusedFilesLeaveNoElement)
{
    // The path is only composed, never written, so opening it has to fail.
    const std::string missing = m_folder.path().toStdString() + "/missing.sof";
    const std::string serial_flash = make_file("ZS16", "flash.pof");
    const std::string jic = make_file("ZN1F40", "boot.jic", "--flash ZS16 --seed 7 --size 65536");
    const std::string rbf = make_file("ZC10A", "design.rbf");
    // The option value picks the refusal: 1 gives the root key text, 2 the encryption text and 4,
    // further down, the disabled JTAG text.
    const std::string signed_sof = make_file("ZC10A", "signed.sof", "--seed 1 --sof-options 1");
    const std::string encrypted = make_file("ZC10A", "encrypted.sof", "--seed 1 --sof-options 2");
    // A device without a secure device manager reads no encryption option.
    const std::string encrypted_plain = make_file("ZT1A", "encrypted_plain.sof", "--seed 1 --sof-options 2");
    const std::string no_jtag = make_file("ZC10A", "no_jtag.sof", "--seed 1 --sof-options 4");
    const std::string raw = m_folder.path().toStdString() + "/raw.rbf";
    {
        // The enclosing block closes the file, and so flushes it, before the tree reads it. Left
        // open, the bytes could still sit in the buffer.
        QFile file(QString::fromStdString(raw));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5A'));
    }
    // The text doubles as the expected result: an empty one means add_item returns true, leaves
    // one row and shows nothing.
    const struct
    {
        const char* what;
        PGM_PROGRAMMING_MODE mode;
        std::string file;
        std::string text;  // empty: accepted
    } cases[] = {
        {"a file that is not there", PGM_JTAG, missing,
         "Cannot open file " + missing + ". See System tab (Messages window) for details."},
        {"a serial flash at the top in JTAG", PGM_JTAG, serial_flash,
         "Cannot add target device ZS16 to device chain when in current programming mode"},
        {"a .jic in Passive Serial", PGM_PASSIVE_SERIAL, jic, "Passive Serial mode supports only SRAM Object Files"},
        {"an .rbf in Passive Serial", PGM_PASSIVE_SERIAL, rbf, ""},
        {"a .sof signed with a root key", PGM_JTAG, signed_sof,
         "Failed to add " + signed_sof + " to Programmer. The file contains root key information (.zky). However, "
         "Programmer does not support bitstream signing feature. You can use Vavarivurir Ivuz Edavivizi to convert "
         "the SOF to the signed Raw Binary File (.rbf) for configuration."},
        {"an encrypted .sof of a secure-manager device", PGM_JTAG, encrypted,
         "Failed to add " + encrypted + " to Programmer. The programming file was generated with bitstream "
         "encryption option enabled. You must use the Vavarivurir Ivuz Edavivizi to convert the SOF to an encrypted "
         "Raw Binary File (.rbf) for configuration."},
        {"an encrypted .sof of another device", PGM_JTAG, encrypted_plain, ""},
        {"a .sof with JTAG turned off in JTAG", PGM_JTAG, no_jtag, "JTAG support disabled in file " + no_jtag},
        {"an unrecognised bitstream in JTAG", PGM_JTAG, raw,
         "Cannot add unrecongnized bitstream to device chain when in current programming mode"},
    };
    for (const auto& c : cases)
    {
        set_mode(c.mode);
        // A fresh capture for each case keeps the messages of earlier cases out of the comparison.
        MSG_CAPTURE capture;
        const bool added = m_tree->add_item(QString::fromStdString(c.file), 0, nullptr);
        EXPECT_EQ(added, c.text.empty()) << c.what;
        EXPECT_EQ(m_model->rowCount(), added ? 1 : 0) << c.what;
        // An accepted file must give an empty list, not merely lack a refusal. A refused one must
        // give its single text and nothing more.
        EXPECT_EQ(shown(capture), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text})
            << c.what;
        // Accepted cases leave a row behind, such as the .rbf in Passive Serial. Without this the
        // next case would not start from zero rows and its count would be off.
        clear_chain();
    }
}

// Both cases ask a question before replacing. The answer No must leave the same element object in
// the row, with its file name and mask.
TEST_F(PgmwqDeviceTreeEdit, NoToAReplacementQuestionLeavesTheRowUntouched)
{
    const std::string raw = m_folder.path().toStdString() + "/raw.rbf";
    {
        QFile file(QString::fromStdString(raw));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x33'));
    }
    const std::string other_device = make_file("ZB7128AE", "other.pof");
    const struct
    {
        const char* what;
        std::string file;
        // The number of the question identifies it. The full wording is compared only where a text
        // is given, so the first case rests on the number alone.
        unsigned question;
        std::string text;
    } cases[] = {
        {"unrecognised bitstream", raw, 20302, ""},
        {"another device", other_device, 212003,
         "Programming file " + other_device +
             " selected for replacement contains device ZB7128AE, which is incompatible with target device "
             "ZB7256B in device chain. Proceeding will cause new device associated with selected programming file "
             "to replace target device. Do you want to replace programming file?"},
    };
    for (const auto& c : cases)
    {
        // Made anew in each pass, because clear_chain deletes the element at the end of the
        // previous one.
        PGM_CHAIN_ELEMENT* old = file_element("ZB7256B", "cpld.pof");
        // A mask other than zero, so that a reset during the refused replacement would show up.
        old->set_operation_mask(1 | 2);
        add({old});
        MSG_CAPTURE capture;
        // The answer is queued first, since the question comes up inside change_file_confirm.
        capture.push_answer(MSG_ANSWER_NO);
        EXPECT_FALSE(m_tree->change_file_confirm(QString::fromStdString(c.file), row(0))) << c.what;
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, c.question)) << c.what;
        if (!c.text.empty())
        {
            EXPECT_EQ(capture.texts(MSG_KIND_YES_NO), std::vector<std::string>{c.text});
        }
        // Compares pointers: an equal copy in the row would not pass.
        EXPECT_EQ(m_model->get_element(row(0)), old) << c.what;
        EXPECT_EQ(old->get_filename(), m_folder.path().toStdString() + "/cpld.pof");
        EXPECT_EQ(old->get_operation_mask(), 3u);
        clear_chain();
    }
}

// Gives the old element a key file, an IPS file and a PR file, replaces its programming file with
// another for the same device, and checks what the row's element carries afterwards.
TEST_F(PgmwqDeviceTreeEdit, AReplacementForTheSameDeviceKeepsChildrenAndAttachedFiles)
{
    PGM_CHAIN_ELEMENT* old = file_element("ZB7256B", "cpld.pof");
    old->set_operation_mask(1 | 2);
    old->set_key_filename(m_folder.path().toStdString() + "/root.zky");
    old->set_key_operation_mask(1);
    old->set_ips_filename("pins.ips");
    // The PR file has to exist on disk: the replacement opens it again, and the next test shows
    // the refusal when it is gone.
    const std::string region = make_file("ZC10A", "region.rbf");
    old->set_pr_filename(region);
    old->set_pr_operation_mask(1);
    old->modified = 1;  // its reader changed it
    add({old});
    const std::string next = make_file("ZB7256B", "next.pof", "--seed 9");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(next), row(0)));
    // Read back from the row instead of through the old pointer, because the replacement may have
    // put another element there.
    PGM_CHAIN_ELEMENT* made = m_model->get_element(row(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_filename(), next);
    // The old mask was 3, so the programming mask is not carried over, while the key and PR masks
    // below keep their 1.
    EXPECT_EQ(made->get_operation_mask(), 0u);  // the caller's mask
    EXPECT_EQ(made->get_key_filename(), m_folder.path().toStdString() + "/root.zky");
    EXPECT_EQ(made->get_key_operation_mask(), 1u);
    EXPECT_EQ(made->get_ips_filename(), "pins.ips");  // ISP CLAMP is legal: the IPS column is shown
    EXPECT_EQ(made->get_pr_filename(), region);
    EXPECT_EQ(made->get_pr_operation_mask(), 1u);
    EXPECT_NE(made->get_pr_element(), nullptr);
    // The PR file is shown as a child row of the device.
    EXPECT_EQ(text(row(0, 0), 1), "bitstream");
    EXPECT_EQ(made->modified, 1u);
    expect_chain_in_row_order();
}

// A replacement that cannot bring its PR file along must fail as a whole and leave the old element
// in the row.
TEST_F(PgmwqDeviceTreeEdit, AReplacementWhosePrFileIsGoneIsRefused)
{
    PGM_CHAIN_ELEMENT* old = file_element("ZB7256B", "cpld.pof");
    const std::string region = make_file("ZC10A", "region.rbf");
    old->set_pr_filename(region);
    old->set_pr_operation_mask(1);
    add({old});
    // Removed only after the element is in the tree, so the loss first matters when the
    // replacement reads the file.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(region)));
    const std::string next = make_file("ZB7256B", "next.pof", "--seed 9");
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_tree->change_file_confirm(QString::fromStdString(next), row(0)));
    EXPECT_EQ(m_model->get_element(row(0)), old);
    EXPECT_EQ(old->get_pr_filename(), region);
    // The message names the missing PR file, not the new programming file, which is readable.
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Cannot open file " + region +
                                                       ". See System tab (Messages window) for details."});
}

TEST_F(PgmwqDeviceTreeEdit, NewRowsGoBeforeTheSelectionOrLast)
{
    const QString first = QString::fromStdString(make_file("ZC10A", "first.sof"));
    const QString second = QString::fromStdString(make_file("ZB7256B", "second.pof"));
    const QString third = QString::fromStdString(make_file("ZC10A", "third.sof", "--seed 8"));
    ASSERT_TRUE(m_tree->add_item(first, 0, nullptr));
    ASSERT_TRUE(m_tree->add_item(second, 0, nullptr));
    // Selects second.pof in row 1. The next file then takes row 1 and pushes second.pof to row 2,
    // giving first, third, second.
    m_tree->selectionModel()->select(row(1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(m_tree->add_item(third, 0, nullptr));
    // Hands the model's elements to the manager, whose vector the order check at the end reads.
    pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
    ASSERT_EQ(m_model->rowCount(), 3);
    EXPECT_EQ(m_model->get_element(row(1))->get_filename(), third.toStdString());
    EXPECT_EQ(m_model->get_element(row(2))->get_filename(), second.toStdString());
    // Auto-check ticks Program alone for a .sof, nothing for a .pof.
    EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), 1u);
    EXPECT_EQ(m_model->get_element(row(2))->get_operation_mask(), 0u);
    expect_chain_in_row_order();

    MSG_CAPTURE capture;
    // A flash file is refused at the top level, and the three rows stay as they are.
    EXPECT_FALSE(m_tree->add_item(QString::fromStdString(make_file("CFI_16Mb", "flash.pof")), 0, nullptr));
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Cannot add Flash Memory Programmer Object File at the top level"});
    EXPECT_EQ(m_model->rowCount(), 3);
}

}  // namespace

namespace {

// Every test starts with the rows a.pof, b.pof and c.pof, where b.pof has one serial flash as its
// child. The file names are labels and the files don't exist, so tests here must not make the tree
// read them.
class PgmwqDeviceTreeRows : public PgmwqDeviceTreeEdit
{
protected:
    void SetUp() override
    {
        // The base opens the window and sets the tree and model that add and select need, so it
        // has to run first.
        PgmwqDeviceTreeEdit::SetUp();
        for (const char* name : {"a.pof", "b.pof", "c.pof"})
            m_chain.push_back(element("ZB7256B", name));
        // Set up before the elements are added, so that the child row row(1, 0) comes with its
        // device.
        ASSERT_TRUE(m_chain[1]->setup_child_device("ZS16", 0, true));
        add(m_chain);
    }
    void select(std::initializer_list<QModelIndex> indexes)
    {
        // The ranges are collected and applied in one call. Selecting them one after another with
        // ClearAndSelect would leave only the last. Each range is a single cell, which the Rows
        // flag widens to its row.
        QItemSelection selection;
        for (const QModelIndex& index : indexes)
            selection.select(index, index);
        m_tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Gives the order of the model's rows by bare file name. It says nothing about the manager's
    // vector, which is why tests also call expect_chain_in_row_order.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
            names.push_back(FIO_PATH(e->get_filename()).filename());
        return names;
    }
    // Keeps the order of creation while rows move, so index 1 means b.pof wherever its row is. The
    // vector itself frees no element.
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
};

TEST_F(PgmwqDeviceTreeRows, DeletingAndMovingKeepTheChainInRowOrder)
{
    select({row(1)});
    m_tree->shift_up_selected_items();
    EXPECT_EQ(files(), (std::vector<std::string>{"b.pof", "a.pof", "c.pof"}));
    // The moved row and its child row stay selected.
    EXPECT_EQ(m_model->selected_indexes(), (QList<QModelIndex>{row(0), row(0, 0)}));
    expect_chain_in_row_order();
    // The second call works only if the selection followed the first move: b, a, c becomes a, b, c
    // and then a, c, b.
    m_tree->shift_down_selected_items();
    m_tree->shift_down_selected_items();
    EXPECT_EQ(files(), (std::vector<std::string>{"a.pof", "c.pof", "b.pof"}));
    EXPECT_EQ(m_model->selected_indexes(), (QList<QModelIndex>{row(2), row(2, 0)}));
    // Two rows that are not neighbours: removing a.pof must not make the second removal hit c.pof,
    // which moves up.
    select({row(0), row(2)});
    m_tree->delete_selected_items();
    EXPECT_EQ(files(), std::vector<std::string>{"c.pof"});
    expect_chain_in_row_order();
}

// The window's Up and Down buttons on rows the user clicked: the moved row
// keeps its child rows selected, the chain follows the rows, and a button
// is off where its move is not possible (the chain view reads the same
// from the allowed-command mask).
TEST_F(PgmwqDeviceTreeRows, UpAndDownButtonsMoveTheClickedRowsWithTheirChildren)
{
    auto* up = m_frame->findChild<QPushButton*>("Up");
    auto* down = m_frame->findChild<QPushButton*>("Down");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(up->icon().isNull());
    // Pending events run first so that the view's layout is current when the cell's rectangle is
    // read. Column 1 lies left of the check boxes, which start at column 4, so the click selects
    // and ticks nothing.
    const auto click_row = [this](const QModelIndex& index) {
        QCoreApplication::processEvents();
        const QRect cell = m_tree->visualRect(index.sibling(index.row(), 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    // Keeps the two lowest bits: bit 0 goes with Up and bit 1 with Down. In the top row the value
    // is 2, in the last row 1, between them 3.
    const auto allowed = [this] { return m_frame->get_manager()->m_allowed_command_mask & 0x3; };
    EXPECT_FALSE(up->isEnabled());  // nothing selected
    click_row(row(1, 0));          // b's child row: b moves
    EXPECT_TRUE(up->isEnabled());
    EXPECT_EQ(allowed(), 0x3u);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(files(), (std::vector<std::string>{"b.pof", "a.pof", "c.pof"}));
    EXPECT_EQ(m_model->selected_indexes(), (QList<QModelIndex>{row(0), row(0, 0)}));
    expect_chain_in_row_order();
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(allowed(), 0x2u);
    QTest::mouseClick(up, Qt::LeftButton);  // off: nothing moves
    EXPECT_EQ(files(), (std::vector<std::string>{"b.pof", "a.pof", "c.pof"}));

    // Two selected rows go down together, the last one first; they stay
    // selected when the button they were moved with turns off.
    select({row(0), row(1)});
    // From b, a, c the move of a gives b, c, a and then that of b gives c, b, a. Moving b first
    // would only swap it with a.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(files(), (std::vector<std::string>{"c.pof", "b.pof", "a.pof"}));
    EXPECT_EQ(m_model->selected_indexes(), (QList<QModelIndex>{row(1), row(1, 0), row(2)}));
    expect_chain_in_row_order();
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(allowed(), 0x1u);

    // The edit menu's Up is the same command.
    QAction* menu_up = nullptr;
    // The action is found by its exact text; if none matches, the pointer stays null and the
    // assertion stops the test.
    for (QAction* action : m_frame->get_menu(ZUI_MENU_EDIT)->actions())
        if (action->text() == "Up")
            menu_up = action;
    ASSERT_NE(menu_up, nullptr);
    // Rows 1 and 2 are still selected, so b and a both move up past c.
    menu_up->trigger();
    EXPECT_EQ(files(), (std::vector<std::string>{"b.pof", "a.pof", "c.pof"}));
    expect_chain_in_row_order();
}

TEST_F(PgmwqDeviceTreeRows, AChainFromARunGetsItsRowsInPlace)
{
    // The run removed b and added d before c and e after the end.
    m_tree->clear_element_in_item(m_chain[1]);
    // The row has to let go of the element before it is deleted, or the tree would keep a dangling
    // pointer into the refresh below.
    delete m_chain[1];
    PGM_CHAIN_ELEMENT* d = element("ZB7256B", "d.pof");
    PGM_CHAIN_ELEMENT* e = element("ZB7256B", "e.pof");
    // a and c are the same objects as before and d and e are new. The row of b, now without an
    // element, must disappear.
    m_tree->refresh_device_chain({m_chain[0], d, m_chain[2], e});
    EXPECT_EQ(files(), (std::vector<std::string>{"a.pof", "d.pof", "c.pof", "e.pof"}));
    expect_chain_in_row_order();
    // Into an empty tree the chain's elements come as rows.
    clear_chain();
    m_tree->refresh_device_chain({element("ZB7256B", "f.pof"), element("ZB7256B", "g.pof")});
    EXPECT_EQ(files(), (std::vector<std::string>{"f.pof", "g.pof"}));
    expect_chain_in_row_order();
}

TEST_F(PgmwqDeviceTreeRows, SortingByPositionKeepsElementsWithRepeatedOrLatePositions)
{
    // Positions 1, 1 and 7 hold a duplicate and a gap. No element may be lost, the equal ones keep
    // their order, and the order check wants the positions renumbered to 0, 1 and 2.
    m_chain[0]->set_position(1);
    m_chain[1]->set_position(1);
    m_chain[2]->set_position(7);
    m_tree->sort_by_element_position();
    EXPECT_EQ(files(), (std::vector<std::string>{"a.pof", "b.pof", "c.pof"}));
    expect_chain_in_row_order();
    EXPECT_EQ(m_model->rowCount(row(1)), 1);  // b's child row came back

    // Distinct positions decide the order: b has 0, c has 1 and a has 2.
    m_chain[0]->set_position(2);
    m_chain[1]->set_position(0);
    m_chain[2]->set_position(1);
    m_tree->sort_by_element_position();
    EXPECT_EQ(files(), (std::vector<std::string>{"b.pof", "c.pof", "a.pof"}));
    expect_chain_in_row_order();
}

}  // namespace

namespace {

// Asks the tree's queries what is allowed for different selections, then again at the flash limit,
// during a run and in Active Serial mode.
TEST_F(PgmwqDeviceTreeRows, CommandsFollowTheSelectionTheModeAndTheRun)
{
    PGM_CHAIN_ELEMENT* loader = m_chain[2];
    // Stops at 15 flashes, one below the limit, so the table can expect that another may be added.
    // Only the first call passes true as its last argument.
    for (int flash = 0; flash < 15; ++flash)
        ASSERT_TRUE(loader->setup_cfi_child_device("CFI_512Mb", 0, flash == 0));
    // These flashes were set up after the device was added, so their rows have to be made here.
    // The cases using row(2, 1) and row(2, 3) depend on them.
    m_tree->show_children(row(2), loader);
    // This name makes row 0 the case of examined data not yet saved, for which properties are
    // refused.
    m_chain[0]->set_filename("untitled.pof*");
    using QUERY = bool (PGMWQ_DEVICE_TREE::*)() const;
    // The indexes are taken once, before the loop. They stay valid because the loop only changes
    // the selection and calls const queries.
    const struct
    {
        const char* what;
        std::vector<QModelIndex> selected;
        QUERY query;
        bool expected;
    } cases[] = {
        {"up from a child of the second device", {row(1, 0)}, &PGMWQ_DEVICE_TREE::can_shift_up,
         true},
        {"up from the first device", {row(0)}, &PGMWQ_DEVICE_TREE::can_shift_up, false},
        {"down from a child of the last device", {row(2, 3)}, &PGMWQ_DEVICE_TREE::can_shift_down, false},
        {"down from the second device", {row(1)}, &PGMWQ_DEVICE_TREE::can_shift_down, true},
        {"properties of examined data not saved", {row(0)}, &PGMWQ_DEVICE_TREE::can_show_properties, false},
        {"properties of a file", {row(1)}, &PGMWQ_DEVICE_TREE::can_show_properties, true},
        {"properties of two rows", {row(1), row(2)}, &PGMWQ_DEVICE_TREE::can_show_properties, false},
        {"a sixteenth flash", {row(2)}, &PGMWQ_DEVICE_TREE::can_add_child_device, true},
        {"delete with nothing selected", {}, &PGMWQ_DEVICE_TREE::can_delete, false},
        {"change the file of a CFI flash", {row(2, 1)}, &PGMWQ_DEVICE_TREE::can_change_file, true},
        {"change the file of a serial flash", {row(1, 0)}, &PGMWQ_DEVICE_TREE::can_change_file, true},
        {"change the device of a child row", {row(1, 0)}, &PGMWQ_DEVICE_TREE::can_change_device, false},
    };
    for (const auto& c : cases)
    {
        QItemSelection selection;
        for (const QModelIndex& index : c.selected)
            selection.select(index, index);
        // An empty selection with ClearAndSelect clears the previous one, which the case with
        // nothing selected needs.
        m_tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ((m_tree->*c.query)(), c.expected) << c.what;
    }
    // Brings the count from 15 to 16, where the answer of the same query turns to false.
    ASSERT_TRUE(loader->setup_cfi_child_device("CFI_512Mb", 0, false));
    select({row(2)});
    EXPECT_FALSE(m_tree->can_add_child_device());  // 16 flashes already
    // During a run nothing changes the chain.
    select({row(1)});
    // Checked before the run starts, so that the false answer below comes from the run and not
    // from the selection.
    EXPECT_TRUE(m_tree->can_delete());
    m_frame->get_manager()->m_programming = true;
    for (QUERY query : {&PGMWQ_DEVICE_TREE::can_delete, &PGMWQ_DEVICE_TREE::can_shift_up,
                        &PGMWQ_DEVICE_TREE::can_change_device, &PGMWQ_DEVICE_TREE::can_add_file})
        EXPECT_FALSE((m_tree->*query)());
    // Cleared again, or the Active Serial checks below could be false because of the run alone.
    m_frame->get_manager()->m_programming = false;
    set_mode(PGM_ACTIVE_SERIAL);
    EXPECT_FALSE(m_tree->can_add_file());  // one device at most
    EXPECT_FALSE(m_tree->can_create_file());
}

}  // namespace

namespace {

// Deleting the middle flash moves the third one to index 1, and its file, mask and data have to
// move with it.
TEST_F(PgmwqDeviceTreeEdit, DeletingTheSecondOfThreeFlashesKeepsTheOthersWithFilesAndTicks)
{
    PGM_CHAIN_ELEMENT* fpga = loader(3);
    std::vector<std::string> files;
    for (unsigned flash = 0; flash < 3; ++flash)
    {
        // Seeds 20, 21 and 22 give each flash its own file, so the data comparison can tell them
        // apart.
        files.push_back(make_file("CFI_512Mb", "flash" + std::to_string(flash) + ".pof",
                                  "--seed " + std::to_string(20 + flash) + " --size 1024"));
        ASSERT_TRUE(fpga->load_child_data(files.back(), false, flash));
        // Masks 1, 2 and 3 all differ, so a mask that stayed at its old index would be noticed.
        fpga->set_child_operation_mask(flash == 0 ? 1 : flash == 1 ? 2 : 3, flash);
    }
    add({fpga});
    ASSERT_EQ(m_model->rowCount(row(0)), 3);
    m_tree->selectionModel()->select(row(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tree->delete_flash_device_with_backup();
    // The row may hold another element after the deletion, so the old pointer is not used again.
    PGM_CHAIN_ELEMENT* made = m_model->get_element(row(0));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->get_n_children(PGM_POF_BLOCK_FLASH), 2u);
    // Index 0 keeps the first file with mask 1, and index 1 now has the third file with mask 3.
    const struct
    {
        std::string file;
        uint32_t mask;
    } kept[] = {{files[0], 1}, {files[2], 3}};
    for (unsigned i = 0; i < 2; ++i)
    {
        std::string file;
        made->get_child_filename(i, file);
        EXPECT_EQ(file, kept[i].file) << i;
        EXPECT_EQ(made->get_child_operation_mask(i), kept[i].mask) << i;
        EXPECT_EQ(text(row(0, int(i)), 0).toStdString(), file) << i;
        // The flash programs its file's data again, at its new place.
        EXPECT_EQ(flash_block(made, made->get_cfi_flash_start(i)), file_block(kept[i].file)) << i;
    }
    EXPECT_EQ(m_model->rowCount(row(0)), 2);
    expect_chain_in_row_order();
}

}  // namespace

namespace {

// Chooses two files in the real file dialog and expects a single row, for the one named first.
TEST_F(PgmwqDeviceTreeEdit, AddFileTakesTheFirstChosenFile)
{
    const QString sof = QString::fromStdString(make_file("ZC10A", "design.sof"));
    // The second file must exist as well, so that the dialog can accept both names.
    make_file("ZB7256B", "cpld.pof");
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    // Registered before add_file, because the modal dialog opens inside that call and has to be
    // answered from within it.
    vfcq_test_on_next_modal([this](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        // Lets the dialog take more than one name; the quoted names below are resolved in the
        // directory set next.
        chooser->setFileMode(QFileDialog::ExistingFiles);
        chooser->setDirectory(m_folder.path());
        chooser->selectFile("\"design.sof\" \"cpld.pof\"");
        // QFileDialog declares accept as protected, but it is public in QDialog. The virtual call
        // through the base still runs the file dialog's version.
        static_cast<QDialog*>(chooser)->accept();  // the file dialog's own accept
    });
    m_tree->add_file();
    ASSERT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(QString::fromStdString(m_model->get_element(row(0))->get_filename()), sof);
    EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), 1u);  // auto-check of a .sof
    expect_chain_in_row_order();
    // The manager's file directory follows the folder of the chosen file, written with a slash at
    // the end.
    EXPECT_EQ(QString::fromStdString(m_frame->get_manager()->get_file_directory().full_directory()),
              m_folder.path() + "/");
}

}  // namespace
