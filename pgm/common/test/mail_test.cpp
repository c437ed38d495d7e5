// The report mail's script, its build information and its refusals. A
// stand-in interpreter (a shell script named by the interpreter setting)
// keeps a copy of the script it was given and sends nothing.
#include "data_file_fixture.h"
#include "internal_error.h"
#include "pgm_common_export.h"

#include "messaging.h"
#include "settings.h"
#include "version.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Same order as the info array that get_env_info fills: index 0 is USERNAME, 1 is SWSITE and 5 is
// VCDS_TARGET_BIT.
const char* const BUILD_VARIABLES[] = {"USERNAME", "SWSITE", "VCDS_VERSION", "VCDS_BUILD_NUMBER", "VCDS_TARGET_SYS",
                                       "VCDS_TARGET_BIT"};
// The backslash belongs to the expected text: in a double-quoted Perl string a bare @zentrel would
// be read as an array and replaced by its contents.
const std::string SENDER = "zentrel-reports\\@zentrel.example";
const std::string SFL_IMAGES = "sfl-images\\@zentrel.example";

// The lines after the call line, as the mail function stands in the script.
std::string mail_function(const std::string& relay)
{
    return "# Function: send_mail\n"
           "sub send_mail\n"
           "{\n"
           "   my ($from, $to, $subject, $body_ref) = @_;\n"
           "   my @rcpt = split(\",\", \"$to\");\n"
           "   use Net::SMTP;\n"
           "   my $smtp = Net::SMTP->new('" +
           relay +
           "', Timeout => 60);\n"
           "   my $domain = $smtp->domain;\n"
           "   $smtp->mail($from);\n"
           "   $smtp->to(@rcpt);\n"
           "   $smtp->data();\n"
           "   $smtp->datasend(\"From: $from\\n\");\n"
           "   $smtp->datasend(\"To: $to\\n\");\n"
           "   $smtp->datasend(\"Subject: $subject\\n\");\n"
           "   $smtp->datasend(\"Content-Type: text; charset=us-ascii\\n\");\n"
           "   foreach (@$body_ref) {\n"
           "       $smtp->datasend(\"$_\");\n"
           "   }\n"
           "   $smtp->dataend();\n"
           "   $smtp->quit;\n"
           "}\n";
}

// Every test starts with no build variables, addresses 0 and 3 listed, and an interpreter that
// succeeds. A test then changes just the setting or variable it is about.
class ReportMail : public DataFileTest
{
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        // Variables inherited from the shell that started the tests would change the "User:" and
        // "VCDS" lines, so they are cleared before each test.
        for (const char* name : BUILD_VARIABLES)
            unsetenv(name);
        // The blank behind the comma is deliberate input: the list must be accepted with it.
        m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "0, 3");
        m_settings.set("PGM_COMMON_REPORT_MAIL_RELAY", "relay.example:2525");
        m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", interpreter("exit 0"));
    }
    void TearDown() override
    {
        // setenv changes the whole process, so values set by one test would otherwise still be
        // there for tests of other fixtures.
        for (const char* name : BUILD_VARIABLES)
            unsetenv(name);
        DataFileTest::TearDown();
    }

    // A stand-in interpreter that copies its script to "copy.pl" and then
    // runs the given shell lines.
    std::string interpreter(const std::string& then)
    {
        // The copy is taken before the given lines run, because the script is deleted after the
        // run and a line such as "exit 2" ends the shell. Each call overwrites the same perl.sh,
        // so the latest one counts.
        const std::string file = write("perl.sh", "#!/bin/sh\ncp \"$1\" '" + path("copy.pl") + "'\n" + then + "\n");
        chmod(file.c_str(), 0755);
        return file;
    }

    // Sends a report and gives the script the interpreter was handed ("" when
    // it was not run) and the warnings posted.
    std::string send(std::vector<DWORD> recipients, const std::string& subject, const std::string& body,
                     PGM_STRING_LIST users = {}, bool no_ie = false, std::string script = "")
    {
        // A copy left by an earlier send would look as if the interpreter had run this time; the
        // existence check below relies on this removal.
        std::filesystem::remove(path("copy.pl"));
        // Debug messages are captured as well, since a report with no listed address leaves
        // nothing but a debug line.
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        PGM_COMMON::send_auto_email_file(recipients, subject, body, no_ie, script, users);
        m_warnings = capture.texts(MSG_KIND_WARNING);
        m_debug = capture.texts(MSG_KIND_DEBUG);
        return std::filesystem::exists(path("copy.pl")) ? read(path("copy.pl")) : "";
    }

    CFG_TEST_OVERRIDE m_settings;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_debug;
};

TEST_F(ReportMail, WritesTheScriptOfTheReport)
{
    setenv("USERNAME", "jdoe", 1);
    setenv("SWSITE", "sj", 1);
    setenv("VCDS_VERSION", "24.1", 1);
    setenv("VCDS_BUILD_NUMBER", "101", 1);
    setenv("VCDS_TARGET_SYS", "linux", 1);
    setenv("VCDS_TARGET_BIT", "64", 1);
    // Shows the whole path of the values: "jdoe", "sj" and "linux" appear in upper case, users get
    // the mail domain and stand before the listed addresses, and the quotes in the body are
    // escaped while its line breaks stay as they are.
    const std::string script = send({0, 3}, "SFL Images Checker notification", "Image 2 differs\nsee \"log\"\n",
                                    {"alice", "bob.smith"});
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(script, "use Net::SMTP;\n"
                      "my @message = (\"\n"
                      "User: JDOE (SJ)\n"
                      "VCDS 24.1 Build 101 LINUX 64Bit\n\n"
                      "This is an auto-generated email.\n\n"
                      "Image 2 differs\nsee \\\"log\\\"\n"
                      "\");\n"
                      "print \"sending email...\\n\";\n"
                      "send_mail(\"" + SENDER + "\", \"alice\\@zentrel.example, bob.smith\\@zentrel.example, " +
                          SENDER + ", " + SFL_IMAGES + "\", \"SFL Images Checker notification\", \\@message);\n" +
                          mail_function("relay.example:2525"));
}

TEST_F(ReportMail, BuildLineComesFromTheVersionWithoutTheEnvironment)
{
    struct CASE
    {
        unsigned index_number;
        const char* line;
    };
    // The low byte of the index number is the service pack and the bits above it are the build. So
    // (222 << 8) | 2 gives "SP2 Build 222", and a low byte of 0 leaves the SP part out.
    const CASE cases[] = {
        {(222u << 8) | 0, "VCDS 24.1 Build 222\n\n"},
        {(222u << 8) | 2, "VCDS 24.1 SP2 Build 222\n\n"},
    };
    for (const CASE& c : cases)
    {
        VER_TEST_OVERRIDE version("24.1", c.index_number);
        const std::string script = send({0}, "POF Checker notification", "x");
        EXPECT_NE(script.find("\nUser: Unknown\n" + std::string(c.line) + "This is an auto-generated email."),
                  std::string::npos)
            << script;
    }
    // A single variable is enough to switch from the version to the environment. The five others
    // are then blank rather than filled from the version, which leaves "()" after the user, two
    // blanks after VCDS and three between Build and Bit.
    setenv("USERNAME", "Only Me", 1);
    EXPECT_NE(send({0}, "s", "x").find("\nUser: ONLY ME ()\nVCDS  Build   Bit\n\n"), std::string::npos);
}

TEST_F(ReportMail, EnvironmentListingTakesOnlyTheSixNames)
{
    // The three calls share this array. The check on info[0] after the second call relies on
    // neither of the first two having stored a user name.
    std::string info[6];
    EXPECT_FALSE(PGM_COMMON::get_env_info(info, path("none.env.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("none.env.txt")));
    setenv("MY_USERNAME", "shadow", 1);
    // The result tells that the listing had a line, not that a value was stored: MY_USERNAME gets
    // through the listing but is then not taken as USERNAME.
    EXPECT_TRUE(PGM_COMMON::get_env_info(info, path("shadow.env.txt"))) << "the listing kept a line";
    EXPECT_EQ(info[0], "") << "a name that merely ends in USERNAME is not taken";
    setenv("VCDS_TARGET_BIT", "sixty-four", 1);
    // Quotes and a dollar sign must come through as plain text, neither ended nor expanded on the
    // way; the value is just put in upper case.
    setenv("SWSITE", "o'brien \"$HOME\"", 1);
    // The apostrophe and the blank test the quoting of the file name. The listing must be written,
    // read and deleted under exactly this name.
    EXPECT_TRUE(PGM_COMMON::get_env_info(info, path("it's here.env.txt")));
    EXPECT_EQ(info[5], "SIXTY-FOUR");
    EXPECT_EQ(info[1], "O'BRIEN \"$HOME\"");
    EXPECT_FALSE(std::filesystem::exists(path("it's here.env.txt")));
    // This name is not in BUILD_VARIABLES, so TearDown would leave it set for the tests that
    // follow.
    unsetenv("MY_USERNAME");
}

TEST_F(ReportMail, EscapesTextsForPerlAndUsesTheGivenScriptName)
{
    const std::string given = path("report.pl");
    const std::string script = send({3}, "a \"b\" \\c $d @e", "$x = @y; \\n \"q\"", {}, false, given);
    // The body holds a backslash followed by an n, not a line break. The backslash is doubled, so
    // Perl yields the same two characters again instead of a new line.
    EXPECT_NE(script.find("\\$x = \\@y; \\\\n \\\"q\\\"\");\n"), std::string::npos) << script;
    EXPECT_NE(script.find(", \"a \\\"b\\\" \\\\c \\$d \\@e\", \\@message);\n"), std::string::npos) << script;
    // With recipient 3 and no users the To text is that one address, while the sender stays the
    // address of number 0.
    EXPECT_NE(script.find("send_mail(\"" + SENDER + "\", \"" + SFL_IMAGES + "\", "), std::string::npos) << script;
    EXPECT_FALSE(std::filesystem::exists(given)) << "the script is deleted";
    // The environment listing takes its name from the script's by adding ".env.txt", and it must
    // be gone after the send too.
    EXPECT_FALSE(std::filesystem::exists(given + ".env.txt"));
}

TEST_F(ReportMail, SendsNothingWithoutAConfiguredAddressOrWithUnsafeValues)
{
    const std::string warning = "Report mail failed: not sent, ";
    struct CASE
    {
        const char* name;
        const char* setting;
        std::string value;
        std::vector<DWORD> recipients;
        std::string subject;
        PGM_STRING_LIST users;
        std::string warning;  // empty: none, only a debug line
    };
    // The first two cases are the quiet ones: no listed recipient means no mail and no warning.
    // One bad entry refuses the whole list, so "0,all" sends nothing even to 0. The relay is
    // written into a single-quoted Perl string, where its quote would end the text and let the
    // rest run as code.
    const CASE cases[] = {
        {"no address list", "PGM_COMMON_REPORT_MAIL_ADDRESSES", "", {0, 3}, "s", {}, ""},
        {"recipients not listed", "PGM_COMMON_REPORT_MAIL_ADDRESSES", "1,2", {0, 3}, "s", {}, ""},
        {"address list with a word", "PGM_COMMON_REPORT_MAIL_ADDRESSES", "0,all", {0}, "s", {},
         warning + "the setting PGM_COMMON_REPORT_MAIL_ADDRESSES must list report address numbers from 0 to 8"},
        {"address number too high", "PGM_COMMON_REPORT_MAIL_ADDRESSES", "9", {0}, "s", {},
         warning + "the setting PGM_COMMON_REPORT_MAIL_ADDRESSES must list report address numbers from 0 to 8"},
        {"interpreter from the search path", "PGM_COMMON_REPORT_MAIL_PERL", "perl", {0}, "s", {},
         warning + "the Perl interpreter \"perl\" of the setting PGM_COMMON_REPORT_MAIL_PERL is not an absolute path "
                   "of a program"},
        {"interpreter that is not there", "PGM_COMMON_REPORT_MAIL_PERL", "/no/such/perl", {0}, "s", {},
         warning + "the Perl interpreter \"/no/such/perl\" of the setting PGM_COMMON_REPORT_MAIL_PERL is not an "
                   "absolute path of a program"},
        {"relay with a quote", "PGM_COMMON_REPORT_MAIL_RELAY", "host'); system('id", {0}, "s", {},
         warning + "the mail relay \"host'); system('id\" of the setting PGM_COMMON_REPORT_MAIL_RELAY is not a host "
                   "name with an optional port"},
        {"subject with a line break", "", "", {0}, "s\nBcc: x@y.example", {},
         warning + "the subject holds a line break or another control character"},
        {"subject with a return", "", "", {0}, "s\r", {},
         warning + "the subject holds a line break or another control character"},
        {"user name with a blank", "", "", {0}, "s", {"a b"}, warning + "the user name \"a b\" is not a plain mail name"},
        {"user name with a domain", "", "", {0}, "s", {"x\\@evil.example"},
         warning + "the user name \"x\\@evil.example\" is not a plain mail name"},
    };
    for (const CASE& c : cases)
    {
        // Lives for one pass of the loop, so the fixture's values are back for the next case. The
        // subject and user cases need this: with the list "9" still in force they would not get as
        // far as their own warning.
        CFG_TEST_OVERRIDE setting;
        // An empty setting name marks the cases whose fault lies in the subject or the users.
        if (*c.setting)
            setting.set(c.setting, c.value);
        EXPECT_EQ(send(c.recipients, c.subject, "body", c.users), "") << c.name << ": the interpreter ran";
        EXPECT_EQ(m_warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
            << c.name;
        if (c.warning.empty())
        {
            // Stops the test before m_debug[0] would read from an empty vector.
            ASSERT_EQ(m_debug.size(), 1u) << c.name;
            EXPECT_EQ(m_debug[0], "Report mail \"s\" not sent: PGM_COMMON_REPORT_MAIL_ADDRESSES lists none of its "
                                  "addresses");
        }
    }
    // Recipients are cut down to those on the list: of 0 and 3 just 3 remains. Address 0 still
    // appears as the sender, which the list does not affect.
    m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "3");
    EXPECT_NE(send({0, 3}, "s", "body").find("send_mail(\"" + SENDER + "\", \"" + SFL_IMAGES + "\", "), std::string::npos)
        << "only the listed address receives it";
}

TEST_F(ReportMail, AFailedRunIsReportedUnlessIgnored)
{
    // The text on standard error and the exit status both have to turn up in the warning. The copy
    // is made before the failure, so send still returns a script.
    m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", interpreter("echo 'Net::SMTP: connection refused' >&2\nexit 2"));
    const std::string given = path("failing.pl");
    EXPECT_NE(send({0}, "s", "body", {}, false, given), "");
    EXPECT_EQ(m_warnings, std::vector<std::string>{
                              "Report mail failed: the mail script ended with status 2: Net::SMTP: connection refused"});
    EXPECT_FALSE(std::filesystem::exists(given)) << "deleted after a failed run too";
    // The same failing interpreter runs again, and the non-empty result proves it did; no_ie
    // suppresses the warning, not the run.
    EXPECT_NE(send({0}, "s", "body", {}, true, given), "");
    EXPECT_TRUE(m_warnings.empty()) << "no_ie ignores the failure";
    // An empty recipient list is a caller's mistake and ends in an internal error, unlike a list
    // whose addresses are merely not configured, which passes quietly.
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::send_auto_email_file({}, "s", "b", false, "", {}); }),
              "recipients.size() != 0");
}

TEST_F(ReportMail, AddressesReadFromTheScrambledTable)
{
    // The addresses come back already escaped for Perl, so they can go into the script unchanged.
    // Number 8 is the last valid one and 9 the first that is refused.
    EXPECT_EQ(PGM_COMMON::convert_email_enum_to_string(0), SENDER);
    EXPECT_EQ(PGM_COMMON::convert_email_enum_to_string(8), "release-team\\@zentrel.example");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::convert_email_enum_to_string(9); }),
              "address < PGM_COMMON_INI_EMAIL_ADDR_MAX");
}

}  // namespace
