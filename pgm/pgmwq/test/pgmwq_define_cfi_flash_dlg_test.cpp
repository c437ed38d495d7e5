// The CFI flash definition dialog, offscreen on real widgets: what the
// fields take, when OK is offered, each refusal with its message, and the
// definitions as the user's flash file holds them afterwards.
#include "pgmwq_define_cfi_flash_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"

#include "messaging.h"
#include "pgm_user_flash.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

struct FORM
{
    const char* name;
    const char* manufacturer;
    const char* device;
    const char* extended;  // null: the box is checked
    const char* times[4];
};

void fill(PGMWQ_DEFINE_CFI_FLASH_DLG& dialog, const FORM& form)
{
    dialog.m_name_edit->setText(form.name);
    dialog.m_manufacturer_id_edit->setText(form.manufacturer);
    dialog.m_device_id_edit->setText(form.device);
    if (form.extended)
        dialog.m_extended_id_edit->setText(form.extended);
    else if (!dialog.m_orbisk_box->isChecked())
        dialog.m_orbisk_box->click();
    QLineEdit* times[] = {dialog.m_typ_word_edit, dialog.m_max_word_edit, dialog.m_typ_buffer_edit,
                          dialog.m_max_buffer_edit};
    for (int i = 0; i < 4; ++i)
        times[i]->setText(form.times[i]);
}

FLASH_DEVICE stored(const char* name, uint32_t manufacturer, uint32_t device, uint32_t extended, bool set_1_3)
{
    FLASH_DEVICE flash;
    flash.name = name;
    flash.manufacturer = manufacturer;
    flash.device = device;
    flash.extended_id = extended;
    flash.algorithm_1_3 = set_1_3;
    flash.typ_word_us = 10;
    flash.max_word_us = 20;
    return flash;
}

class PgmwqDefineCfiFlashDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            m_old_config = config;
        setenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit().constData(), 1);
        zui_set_test_mode(true);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1); }
    static std::vector<std::string> stored_names()
    {
        std::vector<std::string> names;
        for (const FLASH_DEVICE& flash : PGM_USER_FLASH::get_user_defined_flash())
            names.push_back(flash.name);
        return names;
    }

    QTemporaryDir m_folder;
    std::string m_old_config;
    MSG_CAPTURE m_capture;
};

}  // namespace

TEST_F(PgmwqDefineCfiFlashDlg, FieldsFilterWhatIsTypedAndOkWaitsForEveryField)
{
    PGMWQ_DEFINE_CFI_FLASH_DLG dialog(nullptr, 0, {}, 0, true);
    EXPECT_EQ(dialog.windowTitle(), "New CFI Flash Device");
    EXPECT_FALSE(dialog.m_ok_button->isEnabled());
    QTest::keyClicks(dialog.m_name_edit, "ab c");
    EXPECT_EQ(dialog.m_name_edit->text(), "ABC");
    EXPECT_EQ(dialog.m_name_edit->cursorPosition(), 3);
    QTest::keyClicks(dialog.m_typ_word_edit, "1x2y");
    EXPECT_EQ(dialog.m_typ_word_edit->text(), "12");

    const struct
    {
        FORM form;
        bool ok;
    } cases[] = {
        {{"MYFLASH", "89", "227E", "2201", {"10", "20", "0", "0"}}, true},
        {{"UNKNOWNFLASH", "89", "227E", "2201", {"10", "20", "0", "0"}}, false},
        {{"UNKNOW", "89", "227E", "2201", {"10", "20", "0", "0"}}, true},
        {{"MYFLASH", "89", "227E", nullptr, {"10", "20", "0", "0"}}, true},  // the box stands for the extended id
        {{"MYFLASH", "", "227E", "2201", {"10", "20", "0", "0"}}, false},
        {{"MYFLASH", "89", "227E", "2201", {"10", "20", "0", ""}}, false},
    };
    for (const auto& c : cases)
    {
        PGMWQ_DEFINE_CFI_FLASH_DLG form(nullptr, 0, {}, 0, true);
        fill(form, c.form);
        EXPECT_EQ(form.m_ok_button->isEnabled(), c.ok) << c.form.name << " " << c.form.manufacturer;
    }

    // The box clears and disables the extended id; unchecked again, OK waits for it.
    PGMWQ_DEFINE_CFI_FLASH_DLG form(nullptr, 0, {}, 0, true);
    fill(form, {"MYFLASH", "89", "227E", "2201", {"10", "20", "0", "0"}});
    form.m_orbisk_box->click();
    EXPECT_TRUE(form.m_extended_id_edit->get_hex_string().isEmpty());
    EXPECT_FALSE(form.m_extended_id_edit->isEnabled());
    EXPECT_TRUE(form.m_ok_button->isEnabled());
    form.m_orbisk_box->click();
    EXPECT_TRUE(form.m_extended_id_edit->isEnabled());
    EXPECT_FALSE(form.m_ok_button->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(&form).isEmpty());
}

TEST_F(PgmwqDefineCfiFlashDlg, RefusalsShowTheirMessageAndWriteNothing)
{
    const std::vector<FLASH_DEVICE> existing = {stored("OLDFLASH", 0x89, 0x227E, 0x2201, false),
                                                stored("SETFLASH", 0x01, 0x7E, 0x1111, true)};
    for (const FLASH_DEVICE& flash : existing)
        ASSERT_TRUE(PGM_USER_FLASH::add_user_defined_flash(flash));
    const struct
    {
        FORM form;
        unsigned message;  // 0: stored
    } cases[] = {
        {{"OLDFLASH", "1", "2", "3", {"10", "20", "0", "0"}}, 212055},       // the same name
        {{"NEWFLASH", "89", "227E", "2201", {"10", "20", "0", "0"}}, 212055},  // the same ids
        {{"NEWFLASH", "1", "7E", nullptr, {"10", "20", "0", "0"}}, 212055},   // the box set: extended ids do not count
        {{"NEWFLASH", "89", "227E", "9999", {"10", "5", "0", "0"}}, 212056},  // a maximum below its typical time
        {{"NEWFLASH", "89", "227E", "9999", {"0", "0", "0", "0"}}, 212056},   // both typical times 0
        {{"NEWFLASH", "89", "227E", "9999", {"0", "3", "5", "0"}}, 212056},   // a maximum without its typical time
        {{"NEWFLASH", "89", "227E", "9999", {"99999999999", "0", "5", "0"}}, 212057},
        {{"NEWFLASH", "89", "227E", "9999", {"0", "0", "5", "0"}}, 0},  // other extended id, buffer times only
    };
    for (const auto& c : cases)
    {
        m_capture.clear();
        PGMWQ_DEFINE_CFI_FLASH_DLG dialog(nullptr, unsigned(existing.size()), existing, 0, true);
        fill(dialog, c.form);
        ASSERT_TRUE(dialog.m_ok_button->isEnabled()) << c.form.name;
        dialog.m_ok_button->click();
        EXPECT_EQ(dialog.m_flash_defined, c.message == 0) << c.form.name << " " << c.form.times[0];
        if (c.message != 0)
        {
            EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, c.message)) << c.form.name << " " << c.form.times[0];
        }
    }
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"OLDFLASH", "SETFLASH", "NEWFLASH"}));
}

TEST_F(PgmwqDefineCfiFlashDlg, AnEditReplacesItsDefinitionAndAFailedWriteKeepsTheOldOne)
{
    const std::vector<FLASH_DEVICE> existing = {stored("OLDFLASH", 0x89, 0x227E, 0x2201, false),
                                                stored("SETFLASH", 0x01, 0x7E, 0x1111, true)};
    for (const FLASH_DEVICE& flash : existing)
        ASSERT_TRUE(PGM_USER_FLASH::add_user_defined_flash(flash));
    // Unchanged: its own entry is no duplicate, and it is stored again.
    PGMWQ_DEFINE_CFI_FLASH_DLG same(nullptr, 2, existing, 1, false);
    EXPECT_EQ(same.windowTitle(), "Edit CFI Flash Device");
    EXPECT_EQ(same.m_manufacturer_id_edit->text(), "0x0001");
    EXPECT_TRUE(same.m_extended_id_edit->get_hex_string().isEmpty());
    EXPECT_TRUE(same.m_ok_button->isEnabled());
    same.m_ok_button->click();
    EXPECT_TRUE(same.m_flash_defined);
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"OLDFLASH", "SETFLASH"}));

    PGMWQ_DEFINE_CFI_FLASH_DLG renamed(nullptr, 2, existing, 0, false);
    renamed.m_name_edit->setText("RENAMED");
    renamed.m_typ_buffer_edit->setText("7");
    renamed.m_ok_button->click();
    ASSERT_TRUE(renamed.m_flash_defined);
    const std::vector<FLASH_DEVICE> now = PGM_USER_FLASH::get_user_defined_flash();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now.back().name, "RENAMED");
    EXPECT_EQ(now.back().extended_id, 0x2201u);
    EXPECT_EQ(now.back().typ_buffer_us, 7u);

    // A definition the store cannot take (a '#' would start a comment in the
    // user's file): the edited one is put back and the dialog stays open.
    const std::vector<FLASH_DEVICE> listed = PGM_USER_FLASH::get_user_defined_flash();
    PGMWQ_DEFINE_CFI_FLASH_DLG failing(nullptr, 2, listed, 1, false);
    failing.m_name_edit->setText("NOT#STORED");
    failing.m_ok_button->click();
    EXPECT_FALSE(failing.m_flash_defined);
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212056));
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"SETFLASH", "RENAMED"}));
}

// "Define CFI Flash Device": the device dialog listing the definitions of
// the user's flash file, making one through the definition dialog and
// removing one without a question.
TEST_F(PgmwqDefineCfiFlashDlg, TheFlashDefinitionVariantListsMakesAndRemovesDefinitions)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Define CFI Flash Device", 0);
    dialog.m_define_flash = true;
    dialog.common_init();
    dialog.show();
    ASSERT_EQ(dialog.m_family_list->count(), 1);
    EXPECT_EQ(dialog.m_family_list->item(0)->text(), "CFI Flash Memory");
    EXPECT_EQ(dialog.m_device_list->count(), 0);
    EXPECT_TRUE(dialog.m_new_button->isEnabled());
    for (QPushButton* off : {dialog.m_edit_button, dialog.m_remove_button, dialog.m_import_button,
                             dialog.m_export_button, dialog.m_uncheck_all_button})
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();

    // New: the definition dialog, answered through test mode, writes the file.
    for (const FORM& form : {FORM{"FIRST", "89", "227E", "2201", {"10", "20", "0", "0"}},
                             FORM{"SECOND", "1", "7E", nullptr, {"10", "20", "0", "0"}}})
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([form](QWidget* modal) {
            auto* define = qobject_cast<PGMWQ_DEFINE_CFI_FLASH_DLG*>(modal);
            ASSERT_NE(define, nullptr);
            fill(*define, form);
            define->m_ok_button->click();
        });
        dialog.m_new_button->click();
    }
    ASSERT_EQ(dialog.m_device_list->count(), 2);
    EXPECT_EQ(dialog.m_device_list->item(1)->text(), "SECOND");
    EXPECT_EQ(dialog.m_user_flash_count, 2u);
    // Every row shows the disabled icon and carries no check; a double click changes nothing.
    dialog.on_double_click_device(dialog.m_device_list->item(0));
    EXPECT_FALSE(dialog.m_device_list->item(0)->data(Qt::UserRole + 1).toBool());
    EXPECT_TRUE(dialog.m_selected_devices.empty());
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "define_flash").isEmpty());

    // Selecting one row offers Edit and Remove; Remove asks nothing.
    dialog.m_device_list->setCurrentRow(0);
    EXPECT_TRUE(dialog.m_edit_button->isEnabled());
    ASSERT_TRUE(dialog.m_remove_button->isEnabled());
    dialog.m_remove_button->click();
    EXPECT_EQ(stored_names(), std::vector<std::string>{"SECOND"});
    ASSERT_EQ(dialog.m_device_list->count(), 1);
    EXPECT_FALSE(dialog.m_edit_button->isEnabled());
    EXPECT_FALSE(dialog.m_remove_button->isEnabled());
    EXPECT_TRUE(m_capture.of_kind(MSG_KIND_OUTPUT).empty());
    EXPECT_TRUE(m_capture.of_kind(MSG_KIND_YES_NO).empty());

    // Edit: the definition dialog shows the row's definition.
    dialog.m_device_list->setCurrentRow(0);
    QString shown_name;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&](QWidget* modal) {
        auto* define = static_cast<PGMWQ_DEFINE_CFI_FLASH_DLG*>(modal);
        shown_name = define->m_name_edit->text();
        define->m_name_edit->setText("EDITED");
        define->m_ok_button->click();
    });
    dialog.m_edit_button->click();
    EXPECT_EQ(shown_name, "SECOND");
    EXPECT_EQ(stored_names(), std::vector<std::string>{"EDITED"});
    ASSERT_EQ(dialog.m_device_list->count(), 1);
    EXPECT_EQ(dialog.m_device_list->item(0)->text(), "EDITED");
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

