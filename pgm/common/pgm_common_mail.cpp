// The report mail of PGM_COMMON: a Perl script that sends a short report
// through the site's mail relay with Net::SMTP, written, run and deleted.
//
// Nothing leaves the machine unless the site asks for it: the setting
// PGM_COMMON_REPORT_MAIL_ADDRESSES names the report addresses (numbers 0
// to 8 of PGM_COMMON_INI_EMAIL_ADDR_ENUM) that may receive reports, and a
// report goes only to the listed ones. The interpreter is the absolute path
// of PGM_COMMON_REPORT_MAIL_PERL (never one a working-folder zentrel.ini
// names) and the relay PGM_COMMON_REPORT_MAIL_RELAY;
// the interpreter runs with an argument vector, never through a shell or a
// search path. Every text that reaches a mail header is either a checked
// address or a subject without control characters; everything else written
// into the script's Perl strings is escaped so Perl reads it literally.
#include "pgm_common_export.h"
#include "pgm_common_report.h"
#include "pgm_msgs.h"

#include "genutil.h"
#include "memtrack.h"
#include "pgm_ddb_ini_lists.h"
#include "settings.h"
#include "threads.h"
#include "version.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

const char* const BUILD_INFOS[6] = {"USERNAME",          "SWSITE",          "VCDS_VERSION",
                                    "VCDS_BUILD_NUMBER", "VCDS_TARGET_SYS", "VCDS_TARGET_BIT"};

const std::vector<std::string> AUTO_EMAIL_PERL_START_SCRIPTS = {
    "use Net::SMTP;",
    "my @message = (\"",
};

// Text 9 takes the relay's host name in place of its %s.
const std::vector<std::string> AUTO_EMAIL_PERL_END_SCRIPTS = {
    "print \"sending email...\\n\";",
    "send_mail(\"",
    ", \\@message);",
    "# Function: send_mail",
    "sub send_mail",
    "{",
    "   my ($from, $to, $subject, $body_ref) = @_;",
    "   my @rcpt = split(\",\", \"$to\");",
    "   use Net::SMTP;",
    "   my $smtp = Net::SMTP->new('%s', Timeout => 60);",
    "   my $domain = $smtp->domain;",
    "   $smtp->mail($from);",
    "   $smtp->to(@rcpt);",
    "   $smtp->data();",
    "   $smtp->datasend(\"From: $from\\n\");",
    "   $smtp->datasend(\"To: $to\\n\");",
    "   $smtp->datasend(\"Subject: $subject\\n\");",
    "   $smtp->datasend(\"Content-Type: text; charset=us-ascii\\n\");",
    "   foreach (@$body_ref) {",
    "       $smtp->datasend(\"$_\");",
    "   }",
    "   $smtp->dataend();",
    "   $smtp->quit;",
    "}",
};

const char* const ADDRESSES_SETTING = "PGM_COMMON_REPORT_MAIL_ADDRESSES";
const char* const PERL_SETTING = "PGM_COMMON_REPORT_MAIL_PERL";
const char* const RELAY_SETTING = "PGM_COMMON_REPORT_MAIL_RELAY";
constexpr unsigned long PERL_TIME_OUT_MS = 120000;

// The text as the inside of a Perl string in double quotes.
std::string perl_literal(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        if (c == '\\' || c == '"' || c == '$' || c == '@')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool is_mail_name(const std::string& text)
{
    static const std::regex name("[A-Za-z0-9._+-]+");
    return std::regex_match(text, name);
}

bool is_mail_domain(const std::string& text)
{
    static const std::regex domain("[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*");
    return std::regex_match(text, domain);
}

// A host name, an IPv4 address or an IPv6 address in brackets, and an
// optional port: nothing that could leave the script's quotes.
bool is_relay(const std::string& text)
{
    static const std::regex relay("([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?");
    return std::regex_match(text, relay);
}

bool has_control_character(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

std::string decoded(const std::string& scrambled)
{
    return PGM_COMMON_SECURITY::decode_string_data_string(scrambled);
}

std::string mail_domain()
{
    return decoded(PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST[4].description);
}

// A report that failed: a warning with the reason.
void mail_failed(const std::string& reason)
{
    MSG_W* warning = MSG_PGM::W::REPORT_MAIL_FAILED(reason);
    warning->post();
    delete warning;
}

bool refuse(const std::string& reason)
{
    mail_failed("not sent, " + reason);
    return false;
}

// The report addresses the site mails; false when the setting holds
// anything but numbers of report addresses.
bool configured_addresses(std::vector<DWORD>& allowed)
{
    std::string setting = cfg_get_value(ADDRESSES_SETTING);
    gen_remove_leading_and_trailing_white_spaces(setting);
    if (setting.empty())
        return true;
    for (const std::string& word : PGM_COMMON::split_string(setting, ",", true, false, DWORD(-1), {}, "", false))
    {
        bool ok = true;
        DWORD number = PGM_COMMON::convert_string_to_dword(word, true, &ok);
        if (!ok || number >= PGM_COMMON_INI_EMAIL_ADDR_MAX)
            return false;
        allowed.push_back(number);
    }
    return true;
}

// Everything the script needs, checked; false (with the warning posted)
// when the report must not be sent.
struct MAIL
{
    std::string perl;
    std::string relay;
    std::string sender;
    std::string domain;
    std::vector<std::string> recipients;
};

bool prepare_mail(const std::vector<DWORD>& recipients, const std::string& subject, const PGM_STRING_LIST& users,
                  MAIL& mail)
{
    std::vector<DWORD> allowed;
    if (!configured_addresses(allowed))
        return refuse(stl_sprintf("the setting %s must list report address numbers from 0 to %d", ADDRESSES_SETTING,
                                    PGM_COMMON_INI_EMAIL_ADDR_MAX - 1));
    for (DWORD recipient : recipients)
        if (std::find(allowed.begin(), allowed.end(), recipient) != allowed.end())
            mail.recipients.push_back(PGM_COMMON::convert_email_enum_to_string(recipient));
    if (mail.recipients.empty())
    {
        MSG_PGM::DEBUG_MSG("Report mail \"%s\" not sent: %s lists none of its addresses", subject.c_str(),
                           ADDRESSES_SETTING);
        return false;
    }
    mail.perl = cfg_get_trusted_value(PERL_SETTING, "/usr/bin/perl");
    mail.relay = cfg_get_trusted_value(RELAY_SETTING, "localhost");
    mail.sender = PGM_COMMON::convert_email_enum_to_string(PGM_COMMON_INI_EMAIL_ADDR_SENDER);
    mail.domain = mail_domain();
    if (mail.perl.empty() || mail.perl[0] != '/' || !FIO_FILE_SYSTEM::exists(mail.perl))
        return refuse("the Perl interpreter \"" + mail.perl + "\" of the setting " + PERL_SETTING +
                        " is not an absolute path of a program");
    if (!is_relay(mail.relay))
        return refuse("the mail relay \"" + mail.relay + "\" of the setting " + RELAY_SETTING +
                        " is not a host name with an optional port");
    if (has_control_character(subject))
        return refuse("the subject holds a line break or another control character");
    for (const std::string& user : users)
        if (!is_mail_name(user))
            return refuse("the user name \"" + user + "\" is not a plain mail name");
    return true;
}

std::string build_line(bool from_environment, const std::string (&info)[6])
{
    if (from_environment)
        return "VCDS " + perl_literal(info[2]) + " Build " + perl_literal(info[3]) + " " + perl_literal(info[4]) + " " +
               perl_literal(info[5]) + "Bit\n\n";
    const unsigned index = ver_get_current_version_index_number();
    const unsigned service_pack = index & 0xFF, build = (index >> 8) & 0xFFFF;
    return "VCDS " + perl_literal(ver_get_version()) + " " + (service_pack ? stl_sprintf("SP%u ", service_pack) : "") +
           stl_sprintf("Build %u\n\n", build);
}

std::string mail_script(const MAIL& mail, const std::string& subject, const std::string& body,
                        const PGM_STRING_LIST& users, bool from_environment, const std::string (&info)[6])
{
    const std::vector<std::string>& end = AUTO_EMAIL_PERL_END_SCRIPTS;
    std::string script = AUTO_EMAIL_PERL_START_SCRIPTS[0] + "\n" + AUTO_EMAIL_PERL_START_SCRIPTS[1] + "\n";
    script += from_environment ? "User: " + perl_literal(info[0]) + " (" + perl_literal(info[1]) + ")\n"
                               : std::string("User: Unknown\n");
    script += build_line(from_environment, info);
    script += "This is an auto-generated email.\n\n" + perl_literal(body) + "\");\n";
    script += end[0] + "\n";
    script += end[1] + mail.sender + "\", \"";
    for (const std::string& user : users)
        script += user + "\\@" + mail.domain + ", ";
    for (size_t i = 0; i < mail.recipients.size(); ++i)
        script += (i ? ", " : "") + mail.recipients[i];
    script += "\", \"" + perl_literal(subject) + "\"" + end[2] + "\n";
    for (size_t i = 3; i < end.size(); ++i)
        script += (i == 9 ? stl_sprintf(end[i].c_str(), mail.relay.c_str()) : end[i]) + "\n";
    return script;
}

// The first line of a program's error output, for a warning.
std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// One mail: the data on standard input, one item a line (relay, sender,
// recipient, subject), the body after them to the end.
const char* const ONE_MAIL_SCRIPT = R"PERL(use strict;
use Net::SMTP;
my @head;
for (1 .. 4) { my $line = <STDIN>; defined $line or die "incomplete mail\n"; chomp $line; push @head, $line; }
my ($relay, $from, $to, $subject) = @head;
my $body = do { local $/; <STDIN> };
$body = '' unless defined $body;
my $smtp = Net::SMTP->new($relay, Timeout => 60) or die "cannot reach the mail host $relay\n";
$smtp->mail($from) or die "the mail host refused the sender\n";
$smtp->to($to) or die "the mail host refused the recipient\n";
$smtp->bcc($from) or die "the mail host refused the blind copy\n";
$smtp->data() or die "the mail host refused the mail\n";
$smtp->datasend("From: $from\n");
$smtp->datasend("To: $to\n");
$smtp->datasend("Subject: $subject\n");
$smtp->datasend("Content-Type: text; charset=us-ascii\n");
$smtp->datasend("\n");
$smtp->datasend($body);
$smtp->dataend() or die "the mail host refused the mail\n";
$smtp->quit;
)PERL";

}  // namespace

std::string PGM_COMMON::convert_email_enum_to_string(DWORD address)
{
    PGM_COMMON_CHECK(address < PGM_COMMON_INI_EMAIL_ADDR_MAX, "address < PGM_COMMON_INI_EMAIL_ADDR_MAX");
    const std::string local_part = decoded(PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST[address].description);
    const std::string domain = mail_domain();
    // The table is ours, but the text goes into a mail header: check it.
    PGM_COMMON_CHECK(is_mail_name(local_part) && is_mail_domain(domain),
                     "is_mail_name(local_part) && is_mail_domain(domain)");
    return stl_sprintf("%s\\@%s", local_part.c_str(), domain.c_str());
}

bool PGM_COMMON::get_env_info(std::string (&info)[6], std::string file)
{
    if (file.empty())
        file = "pgm_common_env_info.env.txt";
    std::string pattern;
    for (const char* name : BUILD_INFOS)
        pattern += (pattern.empty() ? "" : "|") + std::string(name);
    const std::string command = "env | grep -E '(" + pattern + ")=' > " + thr_quote_argument(file);
    const bool listed = thr_system(command.c_str()) == 0;
    if (!listed || !FIO_FILE_SYSTEM::exists(file))
    {
        FIO_FILE_SYSTEM::remove(file);
        return false;
    }
    PGM_STRING_LIST lines;
    PGM_COMMON_CHECK(pgm_open_input_file(file, lines, 0, false, true), "pgm_open_input_file(temp, env, 0, false)");
    for (const std::string& line : lines)
        for (size_t i = 0; i < 6; ++i)
        {
            const std::string prefix = std::string(BUILD_INFOS[i]) + "=";
            if (line.compare(0, prefix.size(), prefix) == 0)
            {
                info[i] = stl_toupper(line.substr(prefix.size()));
                break;
            }
        }
    FIO_FILE_SYSTEM::remove(file);
    return true;
}

void PGM_COMMON::send_auto_email_file(std::vector<DWORD> recipients, std::string subject, std::string body, bool no_ie,
                                      std::string script_file, PGM_STRING_LIST users)
{
    PGM_COMMON_CHECK(recipients.size() != 0, "recipients.size() != 0");
    MAIL mail;
    if (!prepare_mail(recipients, subject, users, mail))
        return;
    if (script_file.empty())
        script_file = gen_create_temp_file_with_extension(gen_get_temp_path(), "PGM_COMMON_SEND_EMAIL", ".pl");
    if (script_file.empty())
    {
        refuse("no temporary file can be made for the mail script");
        return;
    }
    std::string info[6];
    const bool from_environment = get_env_info(info, script_file + ".env.txt");
    {
        std::ofstream perl_file(script_file, std::ios::out | std::ios::trunc | std::ios::binary);
        perl_file << mail_script(mail, subject, body, users, from_environment, info);
        perl_file.close();
        if (!perl_file.good())
        {
            FIO_FILE_SYSTEM::remove(script_file);
            refuse("the mail script " + script_file + " cannot be written");
            return;
        }
    }
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    options.timeout_ms = PERL_TIME_OUT_MS;
    THR_PROCESS_RESULT result;
    const bool ran = thr_run_process({mail.perl, script_file}, options, result);
    const bool removed = FIO_FILE_SYSTEM::remove(script_file);
    if (no_ie)
        return;
    if (!ran)
        mail_failed(result.timed_out ? "the mail script did not end in time"
                                     : stl_sprintf("the mail script ended with status %d", result.status) +
                                           (result.error_output.empty() ? "" : ": " + first_line(result.error_output)));
    if (!removed)
        mail_failed("the mail script " + script_file + " could not be deleted");
}

bool PGM_COMMON::send_one_mail(const std::string& sender, const std::string& recipient, const std::string& domain,
                               const std::string& subject, const std::string& body)
{
    const std::string perl = cfg_get_trusted_value(PERL_SETTING, "/usr/bin/perl");
    const std::string relay = cfg_get_trusted_value(RELAY_SETTING, "localhost");
    if (!is_mail_name(sender) || !is_mail_name(recipient))
        return refuse("a sender or recipient name is not a plain mail name");
    if (!is_mail_domain(domain))
        return refuse("the mail domain is not a domain name");
    if (has_control_character(subject))
        return refuse("the subject holds a line break or another control character");
    if (perl.empty() || perl[0] != '/' || !FIO_FILE_SYSTEM::exists(perl))
        return refuse("the Perl interpreter \"" + perl + "\" of the setting " + PERL_SETTING +
                      " is not an absolute path of a program");
    if (!is_relay(relay))
        return refuse("the mail relay \"" + relay + "\" of the setting " + RELAY_SETTING +
                      " is not a host name with an optional port");
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    options.timeout_ms = PERL_TIME_OUT_MS;
    options.send_input = true;
    options.input = relay + "\n" + sender + "@" + domain + "\n" + recipient + "@" + domain + "\n" + subject + "\n" + body;
    THR_PROCESS_RESULT result;
    if (thr_run_process({perl, "-e", ONE_MAIL_SCRIPT}, options, result))
        return true;
    mail_failed(result.timed_out ? "the mail script did not end in time"
                                 : stl_sprintf("the mail script ended with status %d", result.status) +
                                       (result.error_output.empty() ? "" : ": " + first_line(result.error_output)));
    return false;
}
