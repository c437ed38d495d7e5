// The cables of the process: one simulated board per entry of the hardware
// list (see jtaglink.h). The list is read again when its text or the text of
// one of its board files has changed (refresh): a cable whose entry and
// board text are unchanged keeps its chain object, so its handles stay
// valid, and it takes the persistent id a fresh read would give it. The
// chain of a cable that left the list, or whose board file changed, is
// kept until vji_test_reset but no longer listed: its handles answer
// VJI_BAD_HANDLE and finding it fails, as for an unplugged cable; the
// client lets its board and claims go (take_retired).
#pragma once

#include "jtaglink.h"
#include "vji_chain.h"

#include <memory>
#include <string>
#include <vector>

class JTAGLINK_HARDWARE_LIST
{
public:
    JTAGLINK_HARDWARE_LIST();

    // Reads the list again when it changed; true when it did.
    bool refresh();
    // The chains that left the list since the last call, for the caller to
    // let go of their boards (VJI_CHAIN::let_go) under their own locks.
    std::vector<VJI_CHAIN*> take_retired();

    const std::vector<std::unique_ptr<VJI_CHAIN>>& chains() const { return m_chains; }
    VJI_CHAIN* by_id(unsigned persistent_id) const;
    // VJI_NO_ERROR with the cable, VJI_MULTIPLE_HARDWARE or VJI_UNKNOWN_HARDWARE.
    VJI_ERROR by_name(const std::string& name, VJI_CHAIN*& found) const;
    bool contains(const VJI_CHAIN* chain) const;
    // Entries of the list that gave no board, with the reason (among them
    // a board or cable of a name an earlier entry's has). Each is said
    // on standard error when first met, once for this program and the
    // programs it starts.
    const std::vector<std::string>& problems() const { return m_problems; }

    // Where a listed cable comes from: an entry of the hardware list, a
    // cable the user added from the bench, or a remote server the user added.
    enum ORIGIN
    {
        FROM_LIST,
        FROM_BENCH,
        FROM_SERVER
    };
    struct SOURCE
    {
        ORIGIN origin = FROM_LIST;
        std::string key;  // the list entry, the added cable's port, the server's name
        size_t server = 0;  // FROM_SERVER: the server's place among those the user added
    };
    // False for a chain that is not listed.
    bool source_of(const VJI_CHAIN* chain, SOURCE& source) const;
    // Remote servers the user added that offer no cable: name and status.
    struct SERVER_ONLY
    {
        std::string name;
        std::string status;
        size_t server = 0;  // its place among the servers the user added
        bool operator==(const SERVER_ONLY& other) const
        {
            return name == other.name && status == other.status && server == other.server;
        }
    };
    const std::vector<SERVER_ONLY>& server_only() const { return m_server_only; }

private:
    // What one entry of the list read as: its board file's text, or why
    // there is none.
    struct ENTRY
    {
        std::string entry;
        bool found = false;
        std::string text;
        std::string default_name;
        SOURCE source;
        bool operator==(const ENTRY& other) const
        {
            return entry == other.entry && found == other.found && text == other.text &&
                   source.origin == other.source.origin && source.key == other.source.key;
        }
    };
    static std::vector<ENTRY> read_entries(std::vector<SERVER_ONLY>& server_only);
    static ENTRY read_entry(const std::string& name, const SOURCE& source);
    void build(std::vector<ENTRY> entries);
    void keep_server_only(std::vector<SERVER_ONLY> fresh);
    // The unchanged chain of an entry, taken out of m_chains; null when the
    // list had none.
    std::unique_ptr<VJI_CHAIN> take_unchanged(const ENTRY& entry);
    void retire(std::unique_ptr<VJI_CHAIN> gone);
    // Why the chain of `entry` is refused beside the chains listed before
    // it; empty when it is not.
    static std::string clash_with_earlier(const VJI_CHAIN& chain, const std::string& entry,
                                          const std::vector<ENTRY>& entries,
                                          const std::vector<std::unique_ptr<VJI_CHAIN>>& chains);

    std::vector<ENTRY> m_entries;
    std::vector<std::unique_ptr<VJI_CHAIN>> m_chains;
    std::vector<ENTRY> m_chain_entries;  // what each chain was made from
    std::vector<std::unique_ptr<VJI_CHAIN>> m_retired;
    std::vector<VJI_CHAIN*> m_to_let_go;
    std::vector<std::string> m_problems;
    std::vector<SERVER_ONLY> m_server_only;
};
