// The bridge between the engine and the device-algorithm library: an
// algorithm over the chain whose elements the library sees as its own
// element list (element i belongs to chain element i), each with the
// operation keys the library may run for it. program runs, for one engine
// type, every key of that type on the selected elements (do_algo: the
// element's data prepared, the library's engine object initialised, run
// and finished), and follows the library when configuring one device
// makes another join or leave the chain: the engine's chain vector grows
// or shrinks in place and its positions are renumbered.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_unified_custom_algorithm.h"

#include <deque>

class PGME_UNIFIED_ALGORITHM : public PGME_ALGORITHM
{
public:
    // A null chain is an internal error; every operation then fails.
    PGME_UNIFIED_ALGORITHM(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                           VJI_CHAIN* vji_chain);
    ~PGME_UNIFIED_ALGORITHM() override;

    // Ends a previous run and builds one library element per chain
    // element; true.
    bool init(unsigned index) override;
    // Removes the library elements and what was held for them; true.
    bool end(unsigned index) override;
    bool create_pgmalgo_elements();
    virtual void remove_pgmalgo_elements();

    // The chain follows the library: a device it found at position (its
    // element is partially initialised) gets a chain element there; a
    // device that left loses its element. False, with the chain untouched,
    // for a position out of range or (insert) element counts that do not
    // differ by one.
    bool insert_device_chain_element(unsigned position);
    bool remove_device_chain_element(unsigned position);

    // Fills map with the keys the library offers for the element's files
    // and operations (emptied first).
    void get_operation_keys(const PGM_CHAIN_ELEMENT* element, PGMALGO_KEY_MAP* map);
    // Runs one key on one element; true when it ran successfully or the
    // library has no engine object for it.
    bool do_algo(const std::string& key, PGMALGO_ENGINE_TYPE type, uint32_t flags, PGM_CHAIN_ELEMENT* element,
                 PGMALGO_ELEMENT* algo_element, unsigned position);
    // One pass of an engine type over the chain (position: one element or
    // PGME_ALL_DEVICES); non-zero on success, *chain_changed (when given)
    // set when the chain vector changed.
    virtual int program(unsigned engine_type, bool* chain_changed, unsigned position);
    using PGME_ALGORITHM::program;

    // New engine objects of the library over the elements (the caller owns
    // them); null when the library makes none.
    PGMALGO* get_pgmalgo_object(const std::string& key, PGMALGO_ENGINE_TYPE type, unsigned position);
    PGMALGO* get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index);
    // Whether the device's family record marks library flash support: the
    // library itself programs the flashes its secure device manager owns.
    static bool library_flash(const PGM_DEVICE& device);
    const std::vector<PGMALGO_ELEMENT*>& get_algo_elements() const { return m_algo_elements; }

private:
    static std::vector<PGM_CHAIN_ELEMENT*>* checked(std::vector<PGM_CHAIN_ELEMENT*>* chain);
    // The flags every key of the element gets besides its own.
    static uint32_t base_flags(const PGM_CHAIN_ELEMENT& element);
    // The keys of one type on one element, deferred ones last.
    bool run_keys(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element,
                  unsigned position);
    // After an element's keys ran: the chain follows a change of the
    // library's element count. False on an internal error.
    bool follow_library(unsigned& i, size_t& n, unsigned& position, bool* chain_changed);
    // Where the library dropped an element, and where it added one.
    size_t dropped_index() const;
    size_t added_index() const;
    bool prepare(PGMALGO_ENGINE_TYPE type, uint32_t flags, PGM_CHAIN_ELEMENT* element,
                 PGMALGO_ELEMENT* algo_element);
    bool prepare_configuration(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    // The persona of the element's partial-reconfiguration file: the stream
    // of a partial-masked SRAM object's element, else the file's bytes.
    bool prepare_persona(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    // The key of the element's .zek file under the pass phrase of its
    // password file; a key that cannot be had is posted.
    bool prepare_encryption_key(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    static void report_progress(void* programmer, unsigned percent);
    // The quad-SPI flash behind a device (pgme_unified_flash.cpp): the
    // family records that mark library flash support, a flash child's
    // keys, the flash's name and size in bytes, its description with the
    // element's image, and the examined bytes back into the element.
    static void add_flash_keys(const PGM_CHAIN_ELEMENT& element, const std::string& family, PGMALGO_KEY_MAP& map);
    static bool qspi_flash(const PGM_CHAIN_ELEMENT& element, std::string& name, uint64_t& size);
    bool prepare_qspi(PGMALGO_ENGINE_TYPE type, uint32_t flags, PGM_CHAIN_ELEMENT* element,
                      PGMALGO_ELEMENT* algo_element);
    bool read_back_qspi(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    // The SD/MMC card behind a device: its partitions (one per flash child)
    // with the flash image's bytes bit-reversed, and what the library read
    // of them back into the element's flash image.
    bool prepare_sdmmc(uint32_t flags, PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    bool read_back_sdmmc(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    bool read_back(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    // Fuse banks: those of the element's fuse object given to the library
    // element (with their named fuses or not), the fuse file's rows for a
    // fuse key, the rows read back into the fuse object.
    bool add_fuse_banks(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    static bool copy_fuse_banks(const PGMIO_FUSE& fuse, PGMALGO_ELEMENT* algo_element, bool with_fuses);
    bool prepare_fuses(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    // The element's certificate file (.cert) for the library, and the
    // unsigned certificate of the uid and challenge the device answered
    // written over it.
    bool prepare_certificate(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    static bool write_certificate(PGM_CHAIN_ELEMENT* element, const PGMALGO_ELEMENT* algo_element);
    // The hash of the element's root-key file (.zky).
    bool prepare_root_key(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element);
    static bool read_back_fuses(PGM_CHAIN_ELEMENT* element, const PGMALGO_ELEMENT* algo_element);

    std::vector<PGM_CHAIN_ELEMENT*>* m_device_chain;
    std::vector<PGMALGO_ELEMENT*> m_algo_elements;
    std::string m_posted_engine_error;  // the last engine failure posted
    std::deque<PGMIO_BIT_VECTOR*> m_bit_vectors;
    std::vector<uint8_t*> m_data_buffers;
    // Key data, wiped before it is freed.
    std::vector<std::pair<uint8_t*, size_t>> m_key_buffers;
};
