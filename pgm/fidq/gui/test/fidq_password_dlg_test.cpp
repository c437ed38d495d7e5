// The privileged-mode login: the CRC against python3-crcmod, the access
// setting's forms, one-time passwords on the virtual clock, failed
// attempts, the superuser typing watch, and no secret in any line.
#include "fidq_login_fixture.h"
#include "fidq_sim_fixture.h"
#include "vfcq_gui_test.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FidqLoginCrc, MatchesCrcmodsCrc16AndKermit)
{
    const unsigned char check[] = "123456789";
    const THR_PROCESS_RESULT peer = fidq_run_python(
        "import crcmod.predefined as p\n"
        "print('%04X %04X' % (p.mkCrcFun('crc-16')(b'123456789'), p.mkCrcFun('kermit')(b'123456789')))");
    ASSERT_EQ(peer.status, 0) << peer.error_output;
    char ours[16];
    std::snprintf(ours, sizeof ours, "%04X %04X\n", FIDQ_PASSWORD_DLG::calculate_crc16(check, 72, 0xA001),
                  FIDQ_PASSWORD_DLG::calculate_crc16(check, 72, 0x8408));
    EXPECT_EQ(peer.output, ours);
    EXPECT_EQ(std::string(ours), "BB3D 2189\n");
    EXPECT_EQ(FIDQ_PASSWORD_DLG::calculate_crc16(check, 0, 0xA001), 0);
}

TEST_F(FidqLogin, TheAccessSettingsForms)
{
    const std::string value = TEST_ACCESS_VALUE;
    const struct
    {
        std::string setting;
        FIDQ_ACCESS access;
    } rows[] = {
        {value, FIDQ_ACCESS::SUPERUSER},
        {value + "and more", FIDQ_ACCESS::SUPERUSER},
        {value.substr(0, 23), FIDQ_ACCESS::EXTENDED},
        {value.substr(0, 17), FIDQ_ACCESS::PRIVILEGED},
        {value.substr(0, 22), FIDQ_ACCESS::NONE},
        {value.substr(0, 17) + "x", FIDQ_ACCESS::NONE},
        {"", FIDQ_ACCESS::NONE},
    };
    for (const auto& row : rows)
    {
        cfg_set_value(TEST_SETTING_NAME, row.setting);
        FIDQ_LOGIN_LOCK lock;
        ASSERT_TRUE(lock.read_from_settings());
        EXPECT_EQ(lock.access(), row.access) << row.setting;
    }
}

TEST_F(FidqLogin, AMissingOrMalformedLockMeansNoLogin)
{
    cfg_set_value(TEST_SETTING_NAME, TEST_ACCESS_VALUE);
    const struct
    {
        const char* setting;
        std::string value;
    } rows[] = {
        {"FID_LOGIN_ACCESS_VALUE_WORDS", ""},
        {"FID_LOGIN_ACCESS_VALUE_WORDS", fidq_words_of(std::string(TEST_ACCESS_VALUE).substr(0, 29))},
        {"FID_LOGIN_SETTING_NAME_WORDS", "12, x7, 3"},
        {"FID_LOGIN_SUPERUSER_WORDS", fidq_words_of("Root Of Lab13")},  // a blank
        {"FID_LOGIN_CRC16_LIST", "0xA001, 0x8408, 0xC867, 0x1021"},
        {"FID_LOGIN_CRC16_LIST", "0xA001, 0x8408, 0xC867, 0x1021, 0x18005"},
        {"FID_LOGIN_INTEGRATION", "short"},
    };
    for (const auto& row : rows)
    {
        const std::string kept = cfg_get_value(row.setting);
        cfg_set_value(row.setting, row.value);
        FIDQ_LOGIN_LOCK lock;
        EXPECT_FALSE(lock.read_from_settings()) << row.setting << "=" << row.value;
        bool privileged = true, extended = true;
        bool opened = false;
        // A dialog that opened anyway is closed from the event loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget())
            {
                opened = true;
                modal->close();
            }
        });
        guard.start(0);
        fidq_check_security(privileged, extended);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(privileged);
        EXPECT_FALSE(extended);
        cfg_set_value(row.setting, kept);
    }
}

// The lock and the access setting decide who logs in: a zentrel.ini that is
// merely in the working folder (an unpacked project) is passed over, naming
// the setting; the file ZENTREL_INI names is taken. (No process values: the
// fixture's would stand above either file.)
TEST(FidqLoginSettings, TheLockComesOnlyFromTheUsersOwnSettings)
{
    const fs::path here = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("fidq_login_settings_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        std::ofstream ini(folder / "zentrel.ini");
        ini << "FID_LOGIN_SETTING_NAME_WORDS = " << fidq_words_of(TEST_SETTING_NAME) << "\n"
            << "FID_LOGIN_ACCESS_VALUE_WORDS = " << fidq_words_of(TEST_ACCESS_VALUE) << "\n"
            << "FID_LOGIN_SUPERUSER_WORDS = " << fidq_words_of(TEST_SUPERUSER) << "\n"
            << "FID_LOGIN_CRC16_LIST = " << TEST_CRC16_LIST << "\n"
            << "FID_LOGIN_INTEGRATION = " << TEST_INTEGRATION << "\n"
            << "FID_LOGIN_REVERSED_INTEGRATION = " << TEST_REVERSED_INTEGRATION << "\n"
            << TEST_SETTING_NAME << " = " << TEST_ACCESS_VALUE << "\n";
    }
    const char* named = std::getenv("ZENTREL_INI");
    const std::string kept = named != nullptr ? named : "";
    ::unsetenv("ZENTREL_INI");
    ::unsetenv("ZENTREL_INI_SAID");
    fs::current_path(folder);
    testing::internal::CaptureStderr();
    cfg_read_ini_file();
    FIDQ_LOGIN_LOCK from_folder;
    const bool folder_read = from_folder.read_from_settings();
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(here);
    EXPECT_FALSE(folder_read);
    EXPECT_TRUE(std::regex_search(said, std::regex("The setting FID_LOGIN_SETTING_NAME_WORDS of \\S*zentrel\\.ini is "
                                                   "not applied")))
        << said;

    ::setenv("ZENTREL_INI", (folder / "zentrel.ini").c_str(), 1);
    cfg_read_ini_file();
    FIDQ_LOGIN_LOCK from_own;
    EXPECT_TRUE(from_own.read_from_settings());
    EXPECT_EQ(from_own.access(), FIDQ_ACCESS::SUPERUSER);
    if (named != nullptr)
        ::setenv("ZENTREL_INI", kept.c_str(), 1);
    else
        ::unsetenv("ZENTREL_INI");
    cfg_read_ini_file();
    fs::remove_all(folder);
}

// Passwords typed into the dialog at Ok, for several user names.
TEST_F(FidqLogin, APasswordLastsNinetySecondsOnTheRingOfTwoToTheTwenty)
{
    for (const std::string& user : std::vector<std::string>{"a", "jdoe", "fault.inject-3", "A_very_long_user_name_of_the_lab"})
    {
        SCOPED_TRACE(user);
        const struct
        {
            uint32_t made_at;  // seconds modulo 2^20
            unsigned typed_after;
            bool accepted;
        } rows[] = {
            {5000, 90, true},
            {5000, 91, false},
            {0xFFFFF - 30, 60, true},  // across the wrap
            {0xFFFFF - 30, 122, false},
        };
        for (const auto& row : rows)
        {
            advance_to_stamp(row.made_at);
            FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
            const std::string password = dialog.get_password(user);
            ASSERT_EQ(password.size(), 8u);
            unsigned stamp = 0;
            ASSERT_TRUE(dialog.check_password(user, password, stamp));
            EXPECT_EQ(stamp, row.made_at);
            advance_seconds(row.typed_after);
            field(dialog, "username")->setText(QString::fromStdString(user));
            field(dialog, "password")->setText(QString::fromStdString(password));
            MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
            dialog.on_ok();
            EXPECT_EQ(dialog.is_accepted(), row.accepted) << row.made_at << " +" << row.typed_after;
            EXPECT_EQ(capture.contains(MSG_KIND_OUTPUT, 208532), !row.accepted);
        }
    }
}

TEST_F(FidqLogin, APasswordOfAnotherNameOrFormIsRefused)
{
    // The password carries one check byte, so its decoding alone takes
    // another name's password once in 256; the stamp it then decodes to
    // must also lie within the 90 s. A name that differs only in case
    // decodes to the same stamp, so it passes whenever the check byte
    // does: over many passwords such a name gets through about once in
    // 256, never more than the check byte lets through.
    const unsigned passwords = 256;
    struct CASE
    {
        std::string user;
        std::string (*typed)(const std::string&);
        unsigned most_accepted;
    } cases[] = {
        {"jdo", [](const std::string& p) { return p; }, 0},
        {"jdoe2", [](const std::string& p) { return p; }, 0},
        {"mallory", [](const std::string& p) { return p; }, 0},
        {"JDOE", [](const std::string& p) { return p; }, 8},
        {"jdoe", [](const std::string& p) { return p.substr(0, 7); }, 0},
        {"jdoe", [](const std::string& p) { return p + "0"; }, 0},
        {"jdoe", [](const std::string&) { return std::string("GGGGGGGG"); }, 0},
    };
    for (const CASE& c : cases)
    {
        unsigned accepted = 0;
        for (unsigned i = 0; i < passwords; ++i)
        {
            advance_seconds(1);
            // A dialog each, so that no case meets the five-failure limit.
            FIDQ_PASSWORD_DLG fresh(false, TEST_SUPERUSER);
            const std::string typed = c.typed(fresh.get_password("jdoe"));
            field(fresh, "username")->setText(QString::fromStdString(c.user));
            field(fresh, "password")->setText(QString::fromStdString(typed));
            MSG_CAPTURE capture;
            fresh.on_ok();
            if (fresh.is_accepted())
                ++accepted;
            else
                EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).size(), 1u) << "refused as a wrong password";
        }
        EXPECT_LE(accepted, c.most_accepted) << c.user << " " << c.typed("PASSWORD");
    }
    FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
    field(dialog, "username")->setText("jdoe");
    field(dialog, "password")->setText(QString::fromStdString(dialog.get_password("jdoe")));
    dialog.on_ok();
    EXPECT_TRUE(dialog.is_accepted()) << "the name's own password";
}

TEST_F(FidqLogin, FiveFailuresCountDownThenReject)
{
    FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
    field(dialog, "username")->setText("jdoe");
    field(dialog, "password")->setText("00000000");
    dialog.show();
    MSG_CAPTURE capture;
    for (int i = 0; i < 5; ++i)
        dialog.on_ok();
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              (std::vector<std::string>{"Invalid password. Remaining trial: 4 time(s)",
                                        "Invalid password. Remaining trial: 3 time(s)",
                                        "Invalid password. Remaining trial: 2 time(s)",
                                        "Invalid password. Remaining trial: 1 time(s)"}));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.is_accepted());
}

TEST_F(FidqLogin, TheButtonsFollowTheFields)
{
    FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), "Request Password");
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[1]->isEnabled());
    EXPECT_FALSE(field(dialog, "password")->isEnabled());
    EXPECT_EQ(field(dialog, "password")->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field(dialog, "username"), "j");
    EXPECT_TRUE(buttons[0]->isEnabled());
    field(dialog, "username")->clear();
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Password");
    dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
}

// The superuser name typed one character at a time, as user name and then
// as password; a correction anywhere breaks the entry for good.
TEST_F(FidqLogin, TheSuperuserTypingWatch)
{
    const struct
    {
        const char* what;
        std::function<void(QLineEdit*)> type_name;
        bool accepted;
    } rows[] = {
        {"typed", [](QLineEdit* f) { QTest::keyClicks(f, TEST_SUPERUSER); }, true},
        {"corrected",
         [](QLineEdit* f) {
             QTest::keyClicks(f, "RootOX");
             QTest::keyClick(f, Qt::Key_Backspace);
             QTest::keyClicks(f, "fTheLab1");
         },
         false},
        {"pasted", [](QLineEdit* f) { f->setText(TEST_SUPERUSER); }, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        FIDQ_PASSWORD_DLG dialog(true, TEST_SUPERUSER);
        dialog.show();
        row.type_name(field(dialog, "username"));
        EXPECT_EQ(field(dialog, "password")->isEnabled(), row.accepted);
        field(dialog, "password")->setEnabled(true);
        QTest::keyClicks(field(dialog, "password"), TEST_SUPERUSER);
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        dialog.on_ok();
        EXPECT_EQ(dialog.is_accepted(), row.accepted);
        EXPECT_EQ(dialog.result(), row.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty()) << "a superuser failure rejects at once";
    }
}

// The frame's check: the 17-character form logs in without the extended
// mode, the 23-character one with it; the dialog is answered as a user
// would, with the mailed password (made again here from the same clock).
TEST_F(FidqLogin, CheckSecuritySetsBothFlagsOnlyOnSuccess)
{
    const struct
    {
        size_t length;
        bool answer;
        bool privileged;
        bool extended;
    } rows[] = {{17, true, true, false}, {23, true, true, true}, {23, false, false, false}};
    for (const auto& row : rows)
    {
        cfg_set_value(TEST_SETTING_NAME, std::string(TEST_ACCESS_VALUE).substr(0, row.length));
        bool shown = false;
        vfcq_test_on_next_modal([&](QWidget* widget) {
            shown = true;
            auto* dialog = dynamic_cast<FIDQ_PASSWORD_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            field(*dialog, "username")->setText("jdoe");
            field(*dialog, "password")->setText(
                QString::fromStdString(row.answer ? dialog->get_password("jdoe") : "12345678"));
            dialog->on_ok();
            if (dialog->isVisible())
                dialog->on_cancel();
        });
        bool privileged = false, extended = false;
        MSG_CAPTURE capture;
        fidq_check_security(privileged, extended);
        EXPECT_TRUE(shown);
        EXPECT_EQ(privileged, row.privileged) << row.length;
        EXPECT_EQ(extended, row.extended) << row.length;
    }
}

}  // namespace
