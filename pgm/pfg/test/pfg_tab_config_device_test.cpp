// The configuration-device page on project trees made here: its buttons by
// current row and family, the dialogs it opens (answered as a user would)
// and what they change, the removal question, the flash loader and reset.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_add_device.h"
#include "pfg_dlg_partition_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_tab_config_device.h"
#include "pfg_tree_config_device.h"

#include "appframe.h"
#include "pgm_device.h"
#include "threads.h"
#include "vfcq_gui_test.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Builds a project tree and a window cache by hand, gives both to one page widget and checks what
// the page shows and what it writes back. Tests fill the tree through the fixture's helpers, call
// refresh() so that the page rereads it, choose a row and then read or click buttons. The tree and
// the cache are shared with the page, so a click's effect is read straight from the fixture's own
// pointers. A dialog has to have its answer registered before the click that opens it.
std::string x(PGM_COMMON_XML_ENUM value)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(value);
}

class PfgTabConfigDevice : public PfgGuiTest
{
protected:
    // The limits and the family go into the cache before the page is built on it. An aux_limit of
    // 1 is what later turns the add-device button off once the project holds one device.
    void SetUp() override
    {
        PfgGuiTest::SetUp();
        m_cache->family = DEV_FAMILY_ENUM(45);
        m_cache->aux_limit = 1;
        m_cache->bitstream_limit = 2;
        m_tab = std::make_unique<PFG_TAB_CONFIG_DEVICE>(m_pfg, m_cache);
    }
    // A fatal assertion in a helper leaves only that helper, so after a failed set() the test
    // carries on with the setting absent and is reported as failed.
    void set(PGM_COMMON_XML_PFG_CMD_OPT_ENUM group, const PFG_PARAM_LIST& list)
    {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(m_pfg.get(), group, list));
    }
    // The mode is written before the output file. The file goes to the test's own folder under the
    // base name "o".
    void output(PGM_COMMON_XML_ENUM type, PGMIO_CONFIG_SCHEME scheme)
    {
        set(PFG_CMD_OPT_SETTINGS, {{PFG_CMD_PARAM_SETTINGS_MODE, x(PFG_DB_MODE(scheme))}});
        set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(type)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "o"},
                                      {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, m_dir.string()}});
    }
    static PGM_COMMON_XML_ENUM PFG_DB_MODE(PGMIO_CONFIG_SCHEME scheme);
    // Moving the current row is what makes the page work out its buttons again, so tests select a
    // row before they read them.
    void select(const QModelIndex& index) { m_tab->get_tree()->setCurrentIndex(index); }
    // Without a child this gives a top-level device row; row(0, 2) is the third partition of the
    // first device. The index is built anew on each call because a model index should not be kept
    // across changes to the tree.
    QModelIndex row(int top, int child = -1) const
    {
        auto* model = m_tab->get_tree()->get_model();
        return child < 0 ? model->index(top, 0) : model->index(child, 0, model->index(top, 0));
    }
    // The members stand in the order the expectations list them: {false, true, false, true} means
    // that only add partition and remove are enabled. The defaulted comparison covers all four at
    // once.
    struct BUTTONS
    {
        bool add_device, add_partition, edit, remove;
        bool operator==(const BUTTONS&) const = default;
    };
    BUTTONS buttons() const
    {
        return {m_tab->get_add_device_button()->isEnabled(), m_tab->get_add_partition_button()->isEnabled(),
                m_tab->get_edit_button()->isEnabled(), m_tab->get_remove_button()->isEnabled()};
    }
    // Clicks the button; the handler gets the modal dialog it opens.
    void answer(QPushButton* button, const std::function<void(QWidget*)>& handler)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // The handler is registered first because the click runs the modal dialog and returns only
        // once that is closed. Results that a handler stores in captured variables can therefore
        // be read right after answer().
        vfcq_test_on_next_modal(handler);
        // click() does nothing on a disabled button, so the handler would not run. Tests start
        // their captured variables empty or false to notice that.
        button->click();
    }
    // Partitions go to Flash_Device_1, the default id of device(), so the tests create that device
    // first. Both addresses are left at "auto".
    void partition(const std::string& id, bool reserved = false)
    {
        set(PFG_CMD_OPT_FLASH_DEVICE,
            {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "Flash_Device_1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, id},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, reserved ? "1" : "0"},
             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "auto"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "auto"}});
    }
    void device(const std::string& id = "Flash_Device_1", const std::string& type = "ZS128")
    {
        set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, id}, {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, type}});
    }

    // The tree and the cache are declared before the page, so they are destroyed after it. The
    // page itself is made in SetUp(), once the cache is filled.
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    std::unique_ptr<PFG_TAB_CONFIG_DEVICE> m_tab;
};

PGM_COMMON_XML_ENUM PfgTabConfigDevice::PFG_DB_MODE(PGMIO_CONFIG_SCHEME scheme)
{
    // Only the active serial scheme gets its own mode; any other scheme passed in here becomes
    // AVST x8.
    return scheme == PGMIO_AS_X4 ? PGM_COMMON_XML_ENUM_ASX4 : PGM_COMMON_XML_ENUM_AVSTX8;
}

TEST_F(PfgTabConfigDevice, TheButtonsFollowTheCurrentRowAndTheFamily)
{
    EXPECT_EQ(buttons(), (BUTTONS{true, false, false, false}));
    device();
    partition("P1");
    partition("BOOT_INFO", true);
    // The device and its partitions were written straight into the tree, so the page has to be
    // told to read it again. No row is current afterwards, which leaves edit and remove off too.
    m_tab->refresh();
    EXPECT_EQ(buttons(), (BUTTONS{false, false, false, false})) << "the one device allowed is there";
    select(row(0));
    EXPECT_EQ(buttons(), (BUTTONS{false, true, false, true}));
    select(row(0, 0));
    EXPECT_EQ(buttons(), (BUTTONS{false, false, true, true})) << "a partition the user added";
    select(row(0, 1));
    // Only the remove button is checked for the reserved row.
    EXPECT_FALSE(buttons().remove) << "a reserved partition stays";
    // Assigning to the cache does not notify the page. The move from the partition row back to the
    // device row makes it look at the new family.
    m_cache->family = DEV_FAMILY_ENUM(67);
    select(row(0));
    // The same device row now offers the opposite of what it did under family 45: edit is on, add
    // partition and remove are off.
    EXPECT_EQ(buttons(), (BUTTONS{false, false, true, false})) << "a Quenby device";
    m_tab->resize(700, 400);
    vfcq_test_screenshot(m_tab.get());
}

// The proposed name skips the ids the device has; the dialog's result
// becomes a partition with a page; a device with rows asks before it goes.
TEST_F(PfgTabConfigDevice, AddPartitionProposesTheFirstFreeNameAndRemoveAsksForRows)
{
    device();
    partition("P1");
    // P1 and P3 leave a gap on purpose. A name made from the count would be P3, two partitions
    // plus one, which is taken; the first free name is P2.
    partition("P3");
    m_tab->refresh();
    select(row(0));
    QString proposed;
    answer(m_tab->get_add_partition_button(), [&](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_PARTITION_PROPERTIES*>(widget);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->get_name_edit()->text();
        // Index 2 is the address mode used here with a typed start address. The text is read as
        // hexadecimal without a prefix: "10000" is stored as 65536 and shown as 0x00010000.
        dialog->get_address_mode_combo()->setCurrentIndex(2);
        dialog->get_start_edit()->setText("10000");
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(proposed, "P2");
    const PFG_PARTITION_LIST partitions = PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), "Flash_Device_1");
    ASSERT_EQ(partitions.size(), 3u);
    // The new partition is appended behind P1 and P3 although its name sorts between them, hence
    // element 2 here and row(0, 2) below.
    EXPECT_EQ(partitions[2]->read_attribute_string("id"), "P2");
    EXPECT_EQ(row(0, 2).siblingAtColumn(1).data().toString(), "0x00010000");

    select(row(0, 2));
    m_tab->get_remove_button()->click(); // a childless row: no question
    // No handler was registered for this click, so the count drops from three to two without any
    // dialog being answered.
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), "Flash_Device_1").size(), 2u);
    select(row(0));
    QString asked;
    answer(m_tab->get_remove_button(), [&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(asked, "Removing this item will remove all of its child items.");
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()).size(), 1u) << "No keeps it";
    // Covers the removal of the childless row as well: a question raised there would have had no
    // handler and would be listed here.
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

// A JIC under an active serial scheme asks the flow dialog; another output
// the add dialog, whose device arrives with its reserved partitions.
TEST_F(PfgTabConfigDevice, AddDeviceAsksTheFlowDialogForAJicAndTheAddDialogOtherwise)
{
    set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, "Bitstream_1"}, {PFG_CMD_PARAM_BITSTREAM_PATH, "/d/a.sof"}});
    output(PGM_COMMON_XML_ENUM_JIC, PGMIO_AS_X4);
    QString opened;
    answer(m_tab->get_add_device_button(), [&](QWidget* widget) {
        // The class name comes from the meta-object, so the test needs no declaration of the flow
        // dialog and only checks that it is not the add dialog.
        opened = QString::fromLatin1(widget->metaObject()->className());
        // reject is called by name, for which a plain QWidget pointer is enough. The direct
        // connection runs it before the handler returns.
        QMetaObject::invokeMethod(widget, "reject", Qt::DirectConnection);
    });
    // An empty name would mean that no dialog opened, and the next comparison would then pass for
    // the wrong reason.
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_NE(opened, "PFG_DLG_ADD_DEVICE");
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()).empty()) << "cancelled";

    m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    // The page holds its own pointer to the tree, so replacing m_pfg alone would leave it working
    // on the old project.
    m_tab->set_pfg(m_pfg);
    output(PGM_COMMON_XML_ENUM_POF, PGMIO_AS_X4);
    // The page stands alone here, so the scheme is put into the cache by hand, matching the mode
    // written to the tree.
    m_cache->bitstream_mode = PGMIO_AS_X4;
    answer(m_tab->get_add_device_button(), [&](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_ADD_DEVICE*>(widget);
        ASSERT_NE(dialog, nullptr);
        vfcq_test_screenshot(dialog, "add_device");
        // Accepts the dialog with whatever it has preselected; the test therefore asks only for a
        // device type that is not empty.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    const PFG_FLASH_DEVICE_LIST devices = PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0]->read_attribute_string("type").empty());
    EXPECT_TRUE(m_tab->get_tree()->isExpanded(row(0)));
}

// The loader follows the output types; reset takes devices and loader.
TEST_F(PfgTabConfigDevice, TheFlashLoaderFollowsTheOutputsAndResetTakesEverything)
{
    output(PGM_COMMON_XML_ENUM_JIC, PGMIO_AS_X4);
    set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "ZT1A"}});
    device("Flash_Device_1");
    // Two devices fit although aux_limit is 1, because the tree is written directly and not
    // through the add button. With two, reset has to remove more than the first.
    device("Flash_Device_2");
    m_tab->refresh();
    // With a JIC output, refresh() is expected to set flags[0] in the shared cache as well as to
    // enable the select button.
    EXPECT_TRUE(m_cache->flags[0]);
    EXPECT_TRUE(m_tab->get_select_button()->isEnabled());
    EXPECT_EQ(m_tab->get_flash_loader_edit()->text(), "ZT1A");
    // The spy starts after the setup, so it counts only what reset() sends: one signal for the
    // whole reset, not one for each removed element.
    QSignalSpy loader(m_tab.get(), SIGNAL(flash_loader_changed()));
    m_tab->reset();
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()).empty());
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get()).empty());
    EXPECT_TRUE(m_tab->get_flash_loader_edit()->text().isEmpty());
    EXPECT_EQ(loader.count(), 1);
}

// "Select..." opens the programmer window's device dialog; the device the
// user picks there becomes the project's loader, and a cancel keeps it.
TEST_F(PfgTabConfigDevice, TheFlashLoaderIsChosenInTheProgrammersDeviceDialog)
{
    output(PGM_COMMON_XML_ENUM_JIC, PGMIO_AS_X4);
    set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "ZT1A"}});
    m_tab->refresh();
    ASSERT_TRUE(m_tab->get_select_button()->isEnabled());
    const PGM_DEVICE* gismar = PGM_DEVICE_INDEX::get_first_device_of_family(DEV_FAMILY_GISMAR);
    ASSERT_NE(gismar, nullptr);
    // The name is taken from the device index, so the test does not depend on which device of the
    // family comes first.
    const std::string name = gismar->get_name();
    using SELECT = bool (*)(const QString&, const QString&, bool*);
    // One spy covers both rounds: the count is still 0 after the cancel and 1 after the choice.
    QSignalSpy loader(m_tab.get(), SIGNAL(flash_loader_changed()));

    answer(m_tab->get_select_button(), [](QWidget* widget) {
        vfcq_test_screenshot(widget, "flash_loader_dialog");
        QMetaObject::invokeMethod(widget, "reject", Qt::DirectConnection);
    });
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get()).front()->value,
              "ZT1A");
    EXPECT_EQ(loader.count(), 0) << "a cancel changes nothing";

    // Filled in through a pointer by the function called in the handler. It stays false if the
    // dialog does not open or a lookup fails.
    bool selected = false;
    answer(m_tab->get_select_button(), [&](QWidget*) {
        THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
        ASSERT_NE(module, nullptr) << thr_drl_get_error();
        // The function is found by name at run time, so the test is not linked against it. The
        // cast is unchecked: SELECT has to match the real signature, or the call is undefined
        // behaviour.
        auto select = reinterpret_cast<SELECT>(thr_drl_find_function(module, "pgmwq_select_device_and_close"));
        ASSERT_NE(select, nullptr);
        select("Gismar", QString::fromStdString(name), &selected);
    });
    EXPECT_TRUE(selected);
    const PFG_FLASH_LOADER_LIST loaders = PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get());
    ASSERT_EQ(loaders.size(), 1u) << "the choice replaces the loader";
    EXPECT_EQ(loaders.front()->value, name);
    EXPECT_EQ(m_tab->get_flash_loader_edit()->text().toStdString(), name);
    EXPECT_EQ(loader.count(), 1);
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

// The user flash of a Quenby device takes a raw file or a CFM image as the
// device's options, never as an assignment.
TEST_F(PfgTabConfigDevice, TheUserFlashIsEditedToARawFileAndToCfm1)
{
    // The family is changed before the refresh and the selection, which are what make the page
    // take it into account.
    m_cache->family = DEV_FAMILY_ENUM(67);
    device("Flash_Device_1", "ZQ02SA");
    // The order of the ids fixes the rows: CFM0 is child 0, CFM1 child 1 and UFM child 2, the one
    // edited below.
    for (const char* id : {"CFM0", "CFM1", "UFM"})
        partition(id, true);
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, at("u.hex")}});
    m_tab->refresh();
    select(row(0, 2));
    ASSERT_TRUE(m_tab->get_edit_button()->isEnabled());
    const auto choose = [&](const QString& input) {
        answer(m_tab->get_edit_button(), [&](QWidget* widget) {
            auto* dialog = qobject_cast<PFG_DLG_PARTITION_PROPERTIES*>(widget);
            ASSERT_NE(dialog, nullptr);
            // Picks the input by its visible text. findText() gives -1 for a text that is not
            // offered, which would leave the combo box without a choice.
            dialog->get_input_file_combo()->setCurrentIndex(dialog->get_input_file_combo()->findText(input));
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
    };
    // Only the path of u.hex is in the project; the test does not create the file.
    choose("u.hex");
    // The pointer is kept across the second edit, so the test relies on the device element being
    // changed in place.
    const PGM_COMMON_XML_PFG_FLASH_DEVICE* stored = PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()).front();
    // A raw file is stored as source 2 with its full path, while column 3 of the row shows just
    // the file name.
    EXPECT_EQ(const_cast<PGM_COMMON_XML_PFG_FLASH_DEVICE*>(stored)->read_attribute_value("ufm_source"), 2u);
    EXPECT_EQ(const_cast<PGM_COMMON_XML_PFG_FLASH_DEVICE*>(stored)->read_attribute_string("ufm_source_file"), at("u.hex"));
    EXPECT_EQ(row(0, 2).siblingAtColumn(3).data().toString(), "u.hex");
    choose("CFM1");
    EXPECT_EQ(const_cast<PGM_COMMON_XML_PFG_FLASH_DEVICE*>(stored)->read_attribute_value("ufm_source"), 1u);
    // Switching to CFM1 has to clear the file as well as set the source to 1, or the old path
    // would stay in the project.
    EXPECT_EQ(const_cast<PGM_COMMON_XML_PFG_FLASH_DEVICE*>(stored)->read_attribute_string("ufm_source_file"), "");
    EXPECT_EQ(row(0, 2).siblingAtColumn(3).data().toString(), "CFM1");
    EXPECT_TRUE(PFG_FILE_ASSISTANT::get_assignment_elements(m_pfg.get()).empty());
}
} // namespace
