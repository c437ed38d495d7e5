// The state folder of one board: memory regions mapped from files, so what a
// device holds outlives the process and is shared live between processes,
// and small text files for the rest (the JTAG server's view of the chain,
// cable parameters, fault switches).
//
// A region file is a 64-byte header (magic, size, a ready mark) and the data.
// A region that is new, of another size, or was left half-made (no ready
// mark) is filled by the caller's init function before the mark is set.
// Callers map and re-initialise regions only while they hold the board lock,
// so no two processes ever build the same region at once.
//
// An empty folder name gives a store in memory only: regions are private to
// the process and text files are kept in a map.
#pragma once

#include "sim_board_clock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SIM_STATE_STORE
{
public:
    using INIT = std::function<void(uint8_t* data, size_t size)>;

    explicit SIM_STATE_STORE(std::string folder);
    ~SIM_STATE_STORE();
    SIM_STATE_STORE(const SIM_STATE_STORE&) = delete;
    SIM_STATE_STORE& operator=(const SIM_STATE_STORE&) = delete;

    // A name that can name a file of the folder and nothing outside it:
    // letters, digits, '.', '_' and '-', not starting with '.', at most 200
    // characters. Regions and text files of other names are refused.
    static bool plain_name(const std::string& name);

    const std::string& folder() const { return m_folder; }
    bool persistent() const { return !m_folder.empty(); }
    // Creates the folder (0700) when it is missing; false, with failure()
    // saying why, when it cannot be made or is no folder of the user's own
    // (a file, a device, a link, another user's, read-only).
    bool prepare();
    const std::string& failure() const { return m_failure; }

    // The region's data, mapped once; null when the file cannot be made,
    // reserved on the disk or mapped, with failure() naming the file and
    // the cause. A second call with the same name returns the same mapping.
    uint8_t* region(const std::string& name, size_t size, INIT init);
    // Up to length bytes of a region from offset, read without mapping or
    // making it (another board's state, read while that board's holder may
    // run): false when the region does not exist, is not ready or ends
    // before offset.
    bool read_region(const std::string& name, uint64_t offset, size_t length, std::vector<uint8_t>& bytes) const;
    // Runs every mapped region's init again (the board is reset).
    void reinit_regions();
    // The pages of a mapped region's bytes in [data, data + size) (a range
    // of one region) leave this process's memory: the file keeps them
    // (written or not yet) and the next touch maps them again. A large flash that a run programs
    // and reads through is then not held in the process all at once. A
    // store in memory keeps its pages.
    void release(uint8_t* data, size_t size) const;

    // Text files in the folder, replaced atomically.
    bool read_text(const std::string& name, std::string& text) const;
    bool write_text(const std::string& name, const std::string& text);
    void remove_text(const std::string& name);
    std::string path(const std::string& name) const;

    // The board's clock, kept in this folder (sim_board_clock.h).
    SIM_BOARD_CLOCK& clock() { return m_clock; }

private:
    bool refuse(const std::string& why);
    bool refuse_file(const std::string& file, const std::string& what, int error);

    struct MAPPING;
    std::string m_folder;
    std::string m_failure;
    std::map<std::string, std::unique_ptr<MAPPING>> m_regions;
    std::map<std::string, std::string> m_memory_texts;
    SIM_BOARD_CLOCK m_clock{*this};
};
