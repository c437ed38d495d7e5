// A key-provisioning plug-in for the tests that talks to its service as a
// real one would: a TLS connection to the address and port it is given,
// the server checked against the CA certificate (and its address against
// the certificate's), the programmer's certificate and pass-phrase-
// protected key presented to the server. It sends one line and expects it
// back reversed (openssl s_server -rev) and returns 0 when that worked, 1
// otherwise, logging why. It never logs a secret.
#include "zentrel_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct CONFIG
{
    std::string id, ip, port, ca_cert, prog_cert, prog_key, pass;
};

int give_pass_phrase(char* buffer, int size, int, void* data)
{
    const std::string& pass = *static_cast<const std::string*>(data);
    if (pass.size() > size_t(size))
        return 0;
    std::memcpy(buffer, pass.data(), pass.size());
    return int(pass.size());
}

std::string openssl_error()
{
    const unsigned long code = ERR_get_error();
    char text[256] = "no detail";
    if (code != 0)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

int connect_to(const CONFIG& config)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(config.ip.c_str(), config.port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next)
    {
        fd = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (fd >= 0 && connect(fd, at->ai_addr, at->ai_addrlen) != 0)
        {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Empty when the context holds what the connection needs, else why not.
std::string set_up(SSL_CTX* context, CONFIG& config)
{
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    if (config.ca_cert.empty() || SSL_CTX_load_verify_locations(context, config.ca_cert.c_str(), nullptr) != 1)
        return "the CA certificate cannot be read: " + openssl_error();
    SSL_CTX_set_default_passwd_cb(context, give_pass_phrase);
    SSL_CTX_set_default_passwd_cb_userdata(context, &config.pass);
    if (SSL_CTX_use_certificate_file(context, config.prog_cert.c_str(), SSL_FILETYPE_PEM) != 1)
        return "the programmer certificate cannot be read: " + openssl_error();
    if (SSL_CTX_use_PrivateKey_file(context, config.prog_key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1)
        return "the programmer key cannot be used: " + openssl_error();
    return std::string();
}

// Empty when the line came back reversed, else why not.
std::string talk(SSL* ssl, const CONFIG& config)
{
    // The server's certificate must name the address, or the host name, used.
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), config.ip.c_str()) != 1 &&
        SSL_set1_host(ssl, config.ip.c_str()) != 1)
        return "the service's name cannot be checked";
    if (SSL_connect(ssl) != 1)
        return "the TLS handshake failed: " + openssl_error();
    const std::string line = "provision " + config.id + "\n";
    if (SSL_write(ssl, line.data(), int(line.size())) != int(line.size()))
        return "the request was not sent: " + openssl_error();
    std::string expected(line.rbegin() + 1, line.rend());
    expected += "\n";
    std::string reply;
    char buffer[256];
    while (reply.size() < expected.size())
    {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0)
            return "the service closed the session: " + openssl_error();
        reply.append(buffer, size_t(got));
    }
    SSL_shutdown(ssl);
    return reply == expected ? std::string() : "the service answered something else";
}

}  // namespace

extern "C" int bkp_provision(ZentrelContext* context)
{
    CONFIG config{context->get_config("bkp_cfg_id"),        context->get_config("bkp_ip"),
                  context->get_config("bkp_port"),          context->get_config("bkp_tls_ca_cert"),
                  context->get_config("bkp_tls_prog_cert"), context->get_config("bkp_tls_prog_key"),
                  context->get_config("bkp_tls_prog_key_pass")};
    const std::string service = config.ip + ":" + config.port;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> tls(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    std::string failure = tls ? set_up(tls.get(), config) : "no TLS context";
    if (failure.empty())
    {
        const int fd = connect_to(config);
        if (fd < 0)
            failure = "cannot connect to " + service;
        else
        {
            std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(tls.get()), SSL_free);
            SSL_set_fd(ssl.get(), fd);
            failure = talk(ssl.get(), config);
            ssl.reset();
            close(fd);
        }
    }
    if (!failure.empty())
    {
        context->log(LOG_ERROR, "TLS session with " + service + ": " + failure);
        return 1;
    }
    context->log(LOG_INFO, "TLS session with " + service + " provisioned " + config.id);
    return 0;
}
