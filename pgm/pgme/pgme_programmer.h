// The programming engine's facade: the selected download cable, progress
// and chain callbacks, the cancel flag, the soft-CPU flash programmer, the
// chain check and device legality, passive-serial configuration and chains
// with dummy JTAG bits.
//
// Progress. set_percent_complete forwards a percentage to the progress
// callback (and the external meter) only when it differs from the last one
// this engine passed on. The last value belongs to the engine object, not
// to the process, so two engines in one process (two windows, or a window
// and a tool) never filter each other's progress; it starts at 0, so an
// engine's first 0 reaches no callback. A run of engage ends at 100 when it
// succeeds; when it ends canceled it ends at the progress its stop found
// (below 100): a queued stream still runs out after a stop, but that is no
// progress of a run that did not complete.
//
// Cancellation. set_user_stop may come from any thread; m_mutex guards the
// flag. The algorithm library polls it through get_user_stop_ptr without
// the lock (a single byte, written whole).
//
// The engine starts no thread; its operations run on the caller's thread.
#pragma once

#include "filepaths.h"
#include "jtaglink.h"
#include "pgmio_cdf.h"
#include "progdata.h"
#include "threads.h"

#include <string>
#include <vector>

class TOVA2_PROGRAMMER_ENGINE;
class PGME_UNIFIED_CUSTOM_ALGORITHM;
class PGME_PLUGIN_BKP_ENGINE;
class PGMALGO;
class ZentrelContext;
struct PGME_PLUGIN_BKP_OPTIONS;

using PGME_CHAIN = std::vector<PGM_CHAIN_ELEMENT*>;

// One TAP of the JTAG server's chain information, nearest TDI first.
struct PGME_TAP_RECORD
{
    std::string name;
    bool dummy = false;
};

// How lookup_device reads an element's file (the fields of the layer's
// create_chain_element). The default lets the file's device replace the
// element's and keeps the data.
struct PGME_LOOKUP_OPTIONS
{
    bool check_fit = false;        // the element's device must be the file's and hold its data
    bool build_data = true;        // keep the data in the element (false: read and check only)
    bool allow_bitstream = false;  // a file naming no known device gets the device "bitstream"
    bool quiet = false;            // a file that cannot be read posts no message
};
// The file of an element that keeps its device: the file must fit it, and a
// file naming no device the index knows is taken as a bitstream.
inline constexpr PGME_LOOKUP_OPTIONS PGME_LOOKUP_FITTING_FILE{.check_fit = true, .allow_bitstream = true};

// How a chain description becomes a chain (read_chain_description).
struct PGME_CHAIN_DESCRIPTION_OPTIONS
{
    // Lets the caller replace the device names the file gives (the reader's).
    PGM_UPDATE_DEVICE_CALLBACK callback = nullptr;
    // Every element reads its own file, and its rows' files are laid whether
    // asked or not (a window's chain, a converter's input); else each element
    // takes the file its operations need (a programming run).
    bool read_files = false;
    // A refusal posts no message (a window restoring its own scratch file).
    bool quiet = false;
    // The mode the run was given; a file of another mode is refused.
    PGM_PROGRAMMING_MODE given_mode = PGM_MODE_NOT_GIVEN;
};

class PGME_PROGRAMMER
{
public:
    using PROGRESS_FUNC = void (*)(unsigned);
    using REMOVE_ELEMENT_CALLBACK = void (*)(PGM_CHAIN_ELEMENT*);
    using PROGRAMMING_DONE_CALLBACK = void (*)(std::vector<PGM_CHAIN_ELEMENT*>);

    // The context of progress_callback: the engine and the total work.
    struct PROGRESS_CONTEXT
    {
        PGME_PROGRAMMER* engine;
        unsigned total;
    };

    PGME_PROGRAMMER();
    ~PGME_PROGRAMMER();
    PGME_PROGRAMMER(const PGME_PROGRAMMER&) = delete;
    PGME_PROGRAMMER& operator=(const PGME_PROGRAMMER&) = delete;

    // ------------------------------------------------------------ hardware
    // Selects the cable with this persistent id; false (none selected) on
    // any error of the JTAG client.
    bool set_hardware(unsigned index);
    unsigned get_vji_feautures() const;
    unsigned get_vji_pid() const;
    VJI_CHAIN* get_chain_id() const;
    const char* get_vji_hardware_name() const;
    bool request_hardware();
    bool release_hardware();

    // ------------------------------------------------------------ progress
    void set_progress_func(PROGRESS_FUNC func);
    PROGRESS_FUNC get_progress_func() const;
    void set_percent_complete(unsigned percent);
    // A JTAG client progress callback: context is a PROGRESS_CONTEXT.
    static void progress_callback(void* context, unsigned done);
    void set_external_progress_meter(unsigned* meter);
    // A run inside another run (a helper image configured by a family
    // algorithm) posts no start and end lines and no outcome: the outer
    // run posts them once, its causes stay.
    void set_inner_run(bool inner) { m_inner_run = inner; }
    bool is_inner_run() const { return m_inner_run; }

    // ------------------------------------------------------------ callbacks
    void set_remove_element_callback(REMOVE_ELEMENT_CALLBACK callback);
    REMOVE_ELEMENT_CALLBACK get_remove_element_callback() const;
    void set_programming_done_device_chain_callback(PROGRAMMING_DONE_CALLBACK callback);
    PROGRAMMING_DONE_CALLBACK get_programming_done_device_chain_callback() const;
    void set_user_stop(bool stop);
    bool get_user_stop();
    bool* get_user_stop_ptr();

    // ------------------------------------------------------------ JTAG clock
    static bool is_jtagclk_auto_adjust_enabled(VJI_CHAIN* chain);
    static unsigned get_jtagclk(VJI_CHAIN* chain);
    // "6 MHz", "24 kHz", "1500 Hz"; "" for 0. The flag is not used.
    static std::string convert_jtagclk_to_string(unsigned hz, bool unused);

    // ------------------------------------------------------------ soft-CPU flash
    // The soft-CPU flash programmer the engine owns for its whole life; a
    // front end sets its progress and stop on it directly.
    TOVA2_PROGRAMMER_ENGINE* get_tova2_engine() const;

    // ------------------------------------------------------------ chain check
    // Whether the device may take part in a chain of the mode, and its legal
    // operation bits (written through legal_mask only when true).
    static bool device_is_legal(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, unsigned* legal_mask,
                                const std::string& extension, bool refuse_fileless_serial_device,
                                bool is_sram_quenby);
    // The operations the flash children of an element may take, given the
    // element's own legal bits: a flash behind a loader is programmed,
    // verified, blank-checked, examined and erased; the blocks of a device
    // take what the device takes.
    static unsigned child_legal_mask(unsigned element_legal_mask);
    // Numbers the elements and checks every element's operations against
    // the mode.
    bool check_chain(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain);

    // ------------------------------------------------------------ operation pipeline
    // One programming run of every operation the chain's elements ask for;
    // true when all of them succeeded. A JTAG or in-socket run hands the
    // final chain to the programming-done callback. two_pass and done_bits
    // go to the SRAM configuration family (done_bits may be null).
    bool engage(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, bool two_pass,
                unsigned* done_bits);

    // ------------------------------------------------------------ device files
    // The element's device and data from its file (the layer's
    // create_chain_element with no path and no quiet refusal).
    static bool lookup_device(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme,
                              const PGME_LOOKUP_OPTIONS& options = {});
    // Reads the element's file with the device-file reader; the element is
    // unchanged when the file cannot be read.
    static bool old_lookup_device(PGM_CHAIN_ELEMENT* element);
    // The chain description reader alone (the file's elements as it stands,
    // no flash row laid); the new elements of a read are the caller's.
    // quiet: a refusal posts no message. Programs and windows call
    // read_chain_description.
    static bool read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE& mode, std::vector<PGM_CHAIN_ELEMENT*>& chain,
                         PGM_UPDATE_DEVICE_CALLBACK callback, bool read_files, bool quiet = false);
    // A chain description file made into a chain: read, its elements given
    // their data, its flash rows laid on their flashes and its PR files
    // read, each refusal posted (pgme_chain_description.cpp). Every program and window reads a
    // chain description here. On success mode and chain take the file's
    // (the new elements are the caller's); a refusal leaves both as they were.
    static bool read_chain_description(const FIO_PATH& path, PGM_PROGRAMMING_MODE& mode, PGME_CHAIN& chain,
                                       const PGME_CHAIN_DESCRIPTION_OPTIONS& options);
    // A density of the CFI flashes behind a parallel flash loader (not a
    // quad-SPI or NAND flash group of the loader).
    static bool is_cfi_flash_density(const PGM_DEVICE* device);
    // The operations an element of a loader's .pof (NAND flash, parallel
    // flash pages, a quad-SPI group) carries are those of the flashes behind
    // the loader: they move to its children. With flash_operations_given the
    // children carry theirs already. Every front end (operation string,
    // chain description, programmer window) hands them over here.
    static void hand_operations_to_flash(PGM_CHAIN_ELEMENT& element, bool flash_operations_given);
    // Retired: an internal error.
    [[noreturn]] static void old_read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE& mode,
                                          std::vector<PGM_CHAIN_ELEMENT*>& chain);
    static bool write_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode,
                          const std::vector<PGM_CHAIN_ELEMENT*>& chain);
    // A STAPL file of the chain's ID-code check and configurations
    // (PGMIO_JAM) by the path's extension: ".jbc" the byte code, ".jam" the
    // text; ".isc" is refused (PGMIO_JAM::create_output_file).
    static bool generate_jam_files(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path);
    // An SVF file of the chain (PGMIO_SVF): operation SVFE_PROGRAM (0) or
    // SVFE_VERIFY (3), with a blank check when asked, for the TCK frequency
    // of the text (10 MHz when it is empty), the supply voltage an index
    // 0 to 4 (1.5, 1.8, 2.5, 3.3, 5.0 V) named in the file's comments.
    static bool generate_svf_files(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path,
                                   int operation, bool blank_check, const std::string& frequency, int voltage);

    // ------------------------------------------------------------ flash loaders
    // The node id of the first flash-loader IP in the debug hub of the
    // element's device on the named cable: 4 serial, 5 parallel, 11 quad-SPI,
    // 12 NAND (6 and 7, the older quad-SPI and NAND ids, with the setting
    // "pgm_enable_old_pfl_node_id"); 0 when there is none. device_count and
    // device_list cache the hub's device list over the calls for one chain.
    static unsigned check_for_jic_ip(PGM_CHAIN_ELEMENT* element, const char* hw_name, unsigned* device_count,
                                     char*** device_list);
    // "QSPI%dMB" or "QSPI%dGB" (megabits, gigabits) for a quad-SPI flash
    // name of a known maker prefix, cascaded flashes ("*2") counted; other
    // names and flashes below 128 Mbit come back unchanged.
    static std::string get_generic_qspi_name(const std::string& name);
    // "QSPI%dGB" at 1 Gbit and above, "QSPI%dMB" from 128 Mbit; empty below.
    static std::string get_density_qspi_name(uint64_t density_in_bytes);
    // The flash behind the loader of the chain position, named by a
    // temporary algorithm of the loader's family; "" (0 flashes) when none
    // is found or the family's algorithm is not registered.
    std::string get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    std::string get_qpfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    std::string get_npfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    std::string get_cfi_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    unsigned get_n_cfi_flash(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    void get_cfi_name_list(std::vector<std::string>* names, std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position,
                           unsigned n_flash);
    // False, with a message, when the first serial flash to be operated on
    // that no algorithm-library pass handled has no identified flash.
    static bool check_sfl_flash_devices(const std::vector<PGM_CHAIN_ELEMENT*>* chain);
    // Hands the children of a soft-CPU flash element to the soft-CPU flash
    // programmer one by one (softcpu_bridge/pgme_softcpu_flash_bridge.h).
    bool do_ufp(PGM_CHAIN_ELEMENT* element, bool run);

    // ------------------------------------------------------------ passive serial
    bool configure_sram(std::vector<PGM_CHAIN_ELEMENT*>* chain);

    // ------------------------------------------------------------ silicon id
    // The bytes of a Brelk II/V CPLD's silicon id, the buffer get_brelk_siid fills.
    static constexpr size_t BRELK_SIID_BYTES = 10;
    // The BRELK_SIID_BYTES silicon id of the Brelk II/V CPLD at the TAP position into
    // *siid; true when it carries the maker's signature. is_enhanced: the
    // device is a Marrele enhanced configuration device. Posts nothing.
    bool get_brelk_siid(VJI_HARDWARE* hardware, std::string name, unsigned char** siid, VJI_DEVICE* device,
                        unsigned unused, unsigned position, bool& is_enhanced);
    // Whether the 10-byte silicon id tells the Brelk II/V device: false when
    // the id is of no kind these devices carry (match is then false).
    static bool brelk_siid_matches(const PGM_DEVICE& device, const unsigned char* siid, bool& match);
    // Whether a silicon id of bytes bytes fits the device's software id: a
    // device whose silicon id names one (Brelk V) must carry it at byte 9;
    // the others fit any.
    static bool brelk_siid_fits_swid(const PGM_DEVICE& device, const unsigned char* siid, size_t bytes);
    // The first of the candidates the silicon id tells into picked, null
    // when none does. False when the id is of no kind these devices carry,
    // where the walk over the candidates stops (picked is then null).
    static bool pick_by_brelk_siid(const std::vector<const PGM_DEVICE*>& candidates, const unsigned char* siid,
                                   const PGM_DEVICE*& picked);
    // For the scanned device at the TAP position, recorded as record_name
    // with the JTAG id: when it is a Brelk CPLD that other listed devices
    // share the id with, name becomes the one its silicon id tells; it is
    // kept otherwise. False when the id could not be read or is of no known
    // kind, where a walk over the chain stops.
    bool name_by_brelk_siid(VJI_HARDWARE* hardware, const std::string& record_name, uint32_t idcode,
                            unsigned position, std::string& name);
    // Whether the silicon ids of a scanned chain can be read: it has devices
    // and each of them its IR length and JTAG id.
    static bool brelk_chain_checkable(const VJI_DEVICE* devices, unsigned count);
    // names[i] holds the display name of devices[i], the scanned chain in
    // TAP order: each Brelk CPLD among them is renamed by name_by_brelk_siid
    // (a record of several names read as its first), the walk stopping where
    // that is false. Reads nothing without a hardware record. Each CPLD is
    // opened on its own: the caller closes a chain it holds open first.
    void name_brelk_chain(VJI_HARDWARE* hardware, const VJI_DEVICE* devices, unsigned count, std::string* names);

    // ------------------------------------------------------------ dummy JTAG bits
    static std::vector<PGM_CHAIN_ELEMENT*>* get_device_chain_with_dummy_jtag_bit(
        std::string application, std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* chain_id);
    static void delete_device_chain_with_dummy_jtag_bit(std::vector<PGM_CHAIN_ELEMENT*>*& chain);
    static unsigned get_tap_position_in_chain_with_dummy_jtag_bit(std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                                                  unsigned index);
    static unsigned get_device_chain_dummy_bits(const std::vector<PGM_CHAIN_ELEMENT*>* chain);
    // The chain with dummy bits of a TAP list (devices: the server's count
    // of real devices); a plain copy when the counts do not fit.
    static std::vector<PGM_CHAIN_ELEMENT*>* build_device_chain_with_dummy_jtag_bit(
        std::vector<PGM_CHAIN_ELEMENT*>* chain, unsigned total, unsigned devices,
        const std::vector<PGME_TAP_RECORD>& taps);

private:
    bool run_mode(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, bool two_pass,
                  unsigned* done_bits);
    bool judge_passive_serial(VJI_ERROR code, unsigned sent, uint64_t total,
                              const std::vector<PGM_CHAIN_ELEMENT*>* chain);
    VJI_ERROR run_passive_serial_download(const PGMIO_BIT_VECTOR* bitstream, unsigned* sent);
    void report_percent(unsigned percent);
    // The last progress of a run of engage, by its outcome.
    void end_progress(bool succeeded);

    PROGRESS_FUNC m_progress_func = nullptr;
    THR_MUTEX_STRUCT* m_mutex = nullptr;
    REMOVE_ELEMENT_CALLBACK m_remove_element_callback = nullptr;
    PROGRAMMING_DONE_CALLBACK m_programming_done_device_chain_callback = nullptr;
    VJI_HARDWARE* m_hardware = nullptr;
    bool m_user_stop = false;
    unsigned* m_external_progress_meter = nullptr;
    bool m_inner_run = false;
    TOVA2_PROGRAMMER_ENGINE* m_tova2_engine = nullptr;
    // The last percentage passed on by this engine, and the one it had
    // passed on when the run's stop was first seen.
    static constexpr unsigned NO_STOP = 0xFFFFFFFF;
    unsigned m_previous_percent = 0;
    unsigned m_percent_at_stop = NO_STOP;

public:
    // ------------------------------------------------------------ secure device manager
    // Queries of the secure device manager at a chain position, through the
    // device-algorithm library's engines; false or an empty name when the
    // manager or the flash does not answer.
    bool check_sdm_status(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    bool check_sdm_trampoline(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    std::string get_sdm_qspi_flash_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    std::string get_sdm_sdmmc_flash_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
    // One custom engine of the library, kept open for the caller until
    // terminate; false when one is open already or it cannot be started.
    bool unified_custom_engine_init(std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned position, unsigned engine_type);
    void unified_custom_engine_terminate();
    PGMALGO* get_unified_custom_engine() const { return m_unified_custom_engine; }

    // ------------------------------------------------------------ key provisioning
    // Loads the plug-in the options name (an absolute path to a file that
    // other users cannot write), finds its "bkp_provision" and opens the
    // callback object for the chain position. The caller then runs
    // m_plugin_bkp_provision(m_plugin_bkp_programmer) and terminates.
    bool plugin_bkp_programmer_init(std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned position,
                                    PGME_PLUGIN_BKP_OPTIONS options);
    void plugin_bkp_programmer_terminate();

    PGME_PLUGIN_BKP_ENGINE* m_plugin_bkp_programmer = nullptr;
    int (*m_plugin_bkp_provision)(ZentrelContext*) = nullptr;

    // ------------------------------------------------------------ STAPL player
    // What the STAPL player keeps between runs on this engine (not per
    // process, like the progress filter): the code of the last action that
    // completed, and the yield count of the previous run of it, against
    // which a repeated action reports its progress.
    struct STAPL_HISTORY
    {
        int previous_action = 0;
        long previous_yield_count = 0;
    };
    STAPL_HISTORY& get_stapl_history() { return m_stapl_history; }

private:
    STAPL_HISTORY m_stapl_history;
    // Ends what the operations above left open when the engine goes.
    struct SECURE_CLEANUP
    {
        PGME_PROGRAMMER& owner;
        ~SECURE_CLEANUP();
    };
    PGME_UNIFIED_CUSTOM_ALGORITHM* m_unified_custom_programmer = nullptr;
    PGMALGO* m_unified_custom_engine = nullptr;
    SECURE_CLEANUP m_secure_cleanup{*this};
};

// The free form of the serial flash query kept for older callers: it
// touches nothing and gives "NO_STRING".
std::string get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position);
