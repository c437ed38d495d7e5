// What the JTAG server keeps for the user between runs: the cables the user
// added from the bench, the listed cables the user removed, the remote
// servers the user added with their connection status, and whether remote
// clients may use the local server, with the salted hash of their password,
// and the user-defined devices every scan knows.
// One file beside the per-user settings ("jtag_server.json"), mode 0600,
// replaced whole on every save. No password is kept in clear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct JTAGLINK_ADDED_CABLE
{
    std::string name;   // as the cable reports itself
    std::string port;   // as added ("COM1@115200" for a serial cable)
    std::string board;  // the board plugged into that port
    bool operator==(const JTAGLINK_ADDED_CABLE& other) const
    {
        return name == other.name && port == other.port && board == other.board;
    }
};

// A user-defined device (vji_define_device): the bits of the IDCODE that do
// not count are kept as the programmer window gives them.
struct JTAGLINK_USER_DEVICE
{
    uint32_t id = 0;
    uint32_t ignored_bits = 0;
    unsigned ir_length = 0;
    std::string name;
    bool operator==(const JTAGLINK_USER_DEVICE& other) const
    {
        return id == other.id && ignored_bits == other.ignored_bits && ir_length == other.ir_length &&
               name == other.name;
    }
};

struct JTAGLINK_ADDED_SERVER
{
    std::string name;
    std::string status;  // "OK", or why the server offers no cables
    bool operator==(const JTAGLINK_ADDED_SERVER& other) const { return name == other.name && status == other.status; }
};

class JTAGLINK_USER_STORE
{
public:
    static std::string path();
    // The store as its file reads now (empty without one).
    static JTAGLINK_USER_STORE load();
    bool save() const;
    // Loads the store, lets `change` edit it and saves it when `change`
    // returns true, all under a lock between processes, so that two programs
    // changing the store at once lose neither change. False when the lock
    // or the save failed, or when the file holds text that is no store (a
    // hand edit gone wrong), which is left as it is rather than lost.
    static bool update(const std::function<bool(JTAGLINK_USER_STORE&)>& change);
    // Lists the removed entries again (the board tool's reset of a board):
    // true when the store holds none of them afterwards.
    static bool restore_listed(const std::vector<std::string>& entries);
    // The store a file's text describes (empty for one that is none), and
    // the text that describes this store.
    static JTAGLINK_USER_STORE parse(const std::string& text);
    std::string render() const;
    bool operator==(const JTAGLINK_USER_STORE& other) const;

    std::vector<JTAGLINK_ADDED_CABLE> added;
    std::vector<std::string> removed;  // entries of the hardware list
    std::vector<JTAGLINK_ADDED_SERVER> servers;
    bool remote_clients = false;
    std::string client_salt;
    std::string client_hash;
    std::vector<JTAGLINK_USER_DEVICE> user_devices;
};
