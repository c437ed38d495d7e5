// "Request Password" against a python3-aiosmtpd sink on 127.0.0.1: the one
// mail with its envelope, headers and body exact, refused names, a failed
// mail reported and asked again, and no secret in any message or line.
#include "fidq_login_fixture.h"
#include "fidq_sim_fixture.h"

#include <QPushButton>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Receives one mail on the inherited listening socket and writes its
// envelope and content to the file; ends when the client hangs up (or
// after a minute without one).
const char* const SINK = R"PY(
import asyncio, socket, sys
from aiosmtpd.smtp import SMTP
fd, out = int(sys.argv[1]), sys.argv[2]
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(out, 'w') as f:
            f.write('MAIL FROM:' + envelope.mail_from + '\n')
            for rcpt in envelope.rcpt_tos:
                f.write('RCPT TO:' + rcpt + '\n')
            f.write(envelope.content.decode('ascii', 'replace').replace('\r\n', '\n'))
        return '250 OK'
class Sink(SMTP):
    def connection_lost(self, error):
        super().connection_lost(error)
        loop.stop()
loop.run_until_complete(loop.create_server(lambda: Sink(Handler()), sock=socket.socket(fileno=fd)))
loop.call_later(60, loop.stop)
loop.run_forever()
)PY";

// A listening socket on 127.0.0.1 (inherited by the sink), its port.
int listen_on_loopback(int& port, bool keep_listening = true)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    if (keep_listening)
    {
        EXPECT_EQ(listen(fd, 4), 0);
    }
    return fd;
}

bool connection_waiting(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FidqLoginMail : public FidqLogin
{
protected:
    void SetUp() override
    {
        FidqLogin::SetUp();
        m_out = std::filesystem::temp_directory_path() / ("fidq-mail-" + std::to_string(getpid()) + ".txt");
        std::filesystem::remove(m_out);
        int port = 0;
        m_listener = listen_on_loopback(port);
        m_relay = "127.0.0.1:" + std::to_string(port);
        cfg_set_value("PGM_COMMON_REPORT_MAIL_RELAY", m_relay);
    }
    void TearDown() override
    {
        if (m_sink.joinable())
            m_sink.join();
        close(m_listener);
        std::filesystem::remove(m_out);
        cfg_set_value("PGM_COMMON_REPORT_MAIL_RELAY", "");
        FidqLogin::TearDown();
    }
    void start_sink()
    {
        m_sink = std::thread([this] {
            m_sink_result = fidq_run_python(SINK, {std::to_string(m_listener), m_out.string()});
        });
    }
    std::string received()
    {
        m_sink.join();
        EXPECT_EQ(m_sink_result.status, 0) << m_sink_result.error_output;
        return read_file(m_out);
    }
    QPushButton* button(FIDQ_PASSWORD_DLG& dialog, const char* text)
    {
        for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

    std::filesystem::path m_out;
    int m_listener = -1;
    std::string m_relay;
    std::thread m_sink;
    THR_PROCESS_RESULT m_sink_result;
};

TEST_F(FidqLoginMail, RequestPasswordMailsTheUserAndABlindCopy)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
    dialog.show();
    QTest::keyClicks(field(dialog, "username"), "jdoe");
    start_sink();
    QTest::mouseClick(button(dialog, "Request Password"), Qt::LeftButton);
    const std::string mail = received();
    const std::string marker = "Password: ";
    const size_t at = mail.find(marker);
    ASSERT_NE(at, std::string::npos) << mail;
    const std::string password = mail.substr(at + marker.size(), 8);
    EXPECT_EQ(mail, "MAIL FROM:fi-login@lab.example\n"
                    "RCPT TO:jdoe@lab.example\n"
                    "RCPT TO:fi-login@lab.example\n"
                    "From: fi-login@lab.example\n"
                    "To: jdoe@lab.example\n"
                    "Subject: Zentrel Zazozodizu Vadir Eridezavi Zuzazire Password\n"
                    "Content-Type: text; charset=us-ascii\n"
                    "\n"
                    "This is an auto-generated email. \n\nPassword: " +
                        password + "\n\nNote: Password will expire after 90 seconds \n");
    EXPECT_FALSE(field(dialog, "username")->isEnabled());
    EXPECT_TRUE(field(dialog, "password")->isEnabled());
    EXPECT_FALSE(button(dialog, "Request Password")->isEnabled());

    QTest::keyClicks(field(dialog, "password"), QString::fromStdString(password));
    ASSERT_TRUE(button(dialog, "Ok")->isEnabled());
    QTest::mouseClick(button(dialog, "Ok"), Qt::LeftButton);
    EXPECT_TRUE(dialog.is_accepted());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // No secret of the site and no password in any message or debug line.
    const std::vector<std::string> secrets = {TEST_ACCESS_VALUE,
                                              TEST_SUPERUSER,
                                              TEST_INTEGRATION,
                                              TEST_REVERSED_INTEGRATION,
                                              TEST_SETTING_NAME,
                                              password,
                                              cfg_get_value("FID_LOGIN_ACCESS_VALUE_WORDS").substr(0, 12)};
    for (const MSG_CAPTURED& line : capture.messages())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    EXPECT_EQ(capture.texts(MSG_KIND_DEBUG), std::vector<std::string>{"Password accepted"});
}

// Names that are no plain local part never reach the mail host.
TEST_F(FidqLoginMail, ANameThatIsNoPlainMailNameIsRefused)
{
    for (const char* name : {"a@b", "a,b", "a b", "a\"b", "a;b", "a`id`", "$(id)", "a\nb"})
    {
        FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
        field(dialog, "username")->setText(QString::fromLocal8Bit(name));
        MSG_CAPTURE capture;
        dialog.on_password();
        ASSERT_EQ(capture.of_kind(MSG_KIND_WARNING).size(), 1u) << name;
        EXPECT_EQ(capture.of_kind(MSG_KIND_WARNING)[0].id, 18095u);
        EXPECT_FALSE(connection_waiting(m_listener)) << name;
        EXPECT_TRUE(button(dialog, "Request Password")->isEnabled());
        EXPECT_TRUE(field(dialog, "username")->isEnabled());
        EXPECT_FALSE(field(dialog, "password")->isEnabled());
    }
}

TEST_F(FidqLoginMail, AMailThatCannotBeSentIsReportedAndAskedAgain)
{
    int closed_port = 0;
    close(listen_on_loopback(closed_port, false));
    cfg_set_value("PGM_COMMON_REPORT_MAIL_RELAY", "127.0.0.1:" + std::to_string(closed_port));
    FIDQ_PASSWORD_DLG dialog(false, TEST_SUPERUSER);
    field(dialog, "username")->setText("jdoe");
    MSG_CAPTURE capture;
    dialog.on_password();
    ASSERT_EQ(capture.of_kind(MSG_KIND_WARNING).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_WARNING)[0].id, 18095u);
    EXPECT_NE(capture.of_kind(MSG_KIND_WARNING)[0].text.find("cannot reach the mail host"), std::string::npos)
        << capture.of_kind(MSG_KIND_WARNING)[0].text;
    ASSERT_TRUE(button(dialog, "Request Password")->isEnabled());

    cfg_set_value("PGM_COMMON_REPORT_MAIL_RELAY", m_relay);
    start_sink();
    QTest::mouseClick(button(dialog, "Request Password"), Qt::LeftButton);
    EXPECT_NE(received().find("RCPT TO:jdoe@lab.example\n"), std::string::npos);
    EXPECT_TRUE(field(dialog, "password")->isEnabled());
}

}  // namespace
