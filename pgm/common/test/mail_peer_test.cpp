// The report mail against Perl: the script passes perl -c, and a report
// reaches a small SMTP receiver on 127.0.0.1 through Net::SMTP.
#include "data_file_fixture.h"
#include "pgm_common_export.h"

#include "messaging.h"
#include "settings.h"
#include "threads.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const char* const PERL = "/usr/bin/perl";
const char* const PYTHON = "/usr/bin/python3";

// Texts that Perl must not take as anything but text.
const std::string SUBJECT = "Checker \"notice\" $HOME @ARGV \\ done";
// A line holding a lone dot ends the message in SMTP, so the sender must double leading dots and
// the receiver must undo it. The ".\n" and "..two dots" lines show a loss on either side; the
// other characters are special inside a double-quoted Perl string.
const std::string BODY = "Price: $5 @ \"shop\" \\ back\\slash\n.\n..two dots\nlast line\n";

class PeerReportMail : public DataFileTest
{
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "0,3");
    }

    // Keeps the warnings of this one call, replacing those of the call before. Both recipients are
    // on the list that SetUp configures, so neither is filtered out.
    void send(PGM_STRING_LIST users = {})
    {
        MSG_CAPTURE capture;
        PGM_COMMON::send_auto_email_file({0, 3}, SUBJECT, BODY, false, "", users);
        m_warnings = capture.texts(MSG_KIND_WARNING);
    }

    CFG_TEST_OVERRIDE m_settings;
    std::vector<std::string> m_warnings;
};

TEST_F(PeerReportMail, TheScriptPassesPerlCheck)
{
    // Perl with -c compiles the script and does not run it, so no mail leaves here. The verdict
    // "syntax OK" goes to standard error, hence the 2>&1, and exec passes Perl's exit status on as
    // the wrapper's own.
    const std::string wrapper = write("check.sh", "#!/bin/sh\nexec " + std::string(PERL) + " -c \"$1\" > '" +
                                                       path("check.txt") + "' 2>&1\n");
    chmod(wrapper.c_str(), 0755);
    m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", wrapper);
    send({"alice"});
    // The streamed m_warnings[0] is evaluated just when the check fails, that is, when there is an
    // element to show.
    EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];
    EXPECT_NE(read(path("check.txt")).find("syntax OK"), std::string::npos) << read(path("check.txt"));
}

TEST_F(PeerReportMail, DeliversTheReportToALocalReceiver)
{
    const std::string transcript = path("received.txt");
    const std::string command = std::string(PYTHON) + " " +
                                thr_quote_argument(std::string(ZENTREL_SOURCE_DIR) + "/pgm/common/test/smtp_receiver.py") +
                                " " + thr_quote_argument(transcript);
    FILE* receiver = popen(command.c_str(), "r");
    ASSERT_NE(receiver, nullptr);
    char port[32] = {};
    // Blocks until the receiver has printed its port as its first line, so the mail is not sent
    // before the receiver has got that far.
    ASSERT_NE(std::fgets(port, sizeof(port), receiver), nullptr);
    m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", PERL);
    m_settings.set("PGM_COMMON_REPORT_MAIL_RELAY", "127.0.0.1:" + std::string(port, std::strcspn(port, "\n")));
    send({"alice"});
    // Waits for the receiver to exit, which must come before the transcript is read; otherwise the
    // file could still be incomplete.
    EXPECT_EQ(pclose(receiver), 0);
    EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];

    const std::string received = read(transcript);
    // The named users come first, then the listed addresses in number order, the same in the
    // envelope and in the To line. The text stops at "User: " because what follows depends on the
    // environment of the test run.
    const std::string expected_start = "MAIL <zentrel-reports@zentrel.example>\n"
                                       "RCPT <alice@zentrel.example>\n"
                                       "RCPT <zentrel-reports@zentrel.example>\n"
                                       "RCPT <sfl-images@zentrel.example>\n"
                                       "DATA\n"
                                       "From: zentrel-reports@zentrel.example\n"
                                       "To: alice@zentrel.example, zentrel-reports@zentrel.example, "
                                       "sfl-images@zentrel.example\n"
                                       "Subject: " +
                                       SUBJECT +
                                       "\n"
                                       "Content-Type: text; charset=us-ascii\n"
                                       "\n"
                                       "User: ";
    EXPECT_EQ(received.substr(0, expected_start.size()), expected_start) << received;
    EXPECT_NE(received.find("\nThis is an auto-generated email.\n\n" + BODY), std::string::npos) << received;
}

}  // namespace
