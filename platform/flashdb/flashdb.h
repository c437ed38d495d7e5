// Our stand-in for the suite's flash databases, as the engine asks them:
//
// - the quad-SPI flash database (GFPDB_QSPI_MGR): flashes by their JEDEC
//   identity (manufacturer, memory type and capacity bytes) with their
//   names and densities;
// - the older serial-flash list of the programmer device services
//   (PGMDEV_FLASH_MANAGER, PGMDEV_SFL_FLASH_INFO): records of a name, the
//   three identity bytes, a flag that they are valid, and a further name
//   ("NONE" for a flash that nothing else stands for);
// - the device-name grammar of the programmer device services
//   (PGMDEV_DEVICE_GRAMMAR_MGR): which form a device name is written in.
//
// Both are built-in tables of flashes of our own choosing. A custom database
// folder (GFPDB_QSPI_MGR::set_db_custom_dir) adds the flashes of the flash
// programming databases in it: every "*.xml" file of the folder is read as
// a document of kind 2 (root "qspi_flash") through the common library's
// generated element classes - the one call back into the system this layer
// makes (libtoolcommon_xml's PGM_COMMON_XML::parse_xml), from a module of its
// own loaded on first use (gfpdb_xml_reader.h). A document the parser
// refuses ends the program with its internal error, as the parser does.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GFPDB_QSPI_FLASH
{
public:
    // Inline: the reader module (gfpdb_xml_reader.h) builds records without linking this library.
    GFPDB_QSPI_FLASH(std::string name, uint32_t id, uint64_t density_in_bytes)
        : m_name(std::move(name)), m_id(id), m_density_in_bytes(density_in_bytes)
    {
    }
    const std::string& get_name() const { return m_name; }
    uint32_t get_id() const { return m_id; }
    uint64_t get_density_in_bytes() const { return m_density_in_bytes; }

private:
    std::string m_name;
    uint32_t m_id;
    uint64_t m_density_in_bytes;
};

// The per-user setting that names the user's custom flash-database folder.
constexpr int GFPDB_CUSTOM_DIR_USER_SETTING = 95;

class GFPDB_QSPI_MGR
{
public:
    GFPDB_QSPI_MGR();
    // The flash whose 24-bit identity, masked, equals the masked id (the
    // built-in ones first, then those of the custom folder); null when the
    // database has none. The record stays the manager's.
    const GFPDB_QSPI_FLASH* get_flash_with_id(uint32_t id, uint32_t mask) const;

    // Whether a flash of that name (exact) is in the database; with
    // include_custom the devices of the custom folder count too.
    bool device_exist_in_db(const std::string& name, bool include_custom) const;
    // Whether the named flash is a legacy device: one of the older
    // serial-flash list that the programmer device services describe by
    // their own records. Custom devices are never legacy.
    bool device_is_legacy(const std::string& name, bool include_custom) const;
    // The flash of that name (exact); with include_custom also a device of
    // the custom folder (its density read from "<n>Kb", "<n>Mb" or "<n>Gb",
    // 0 when it reads otherwise). Null when there is none.
    const GFPDB_QSPI_FLASH* get_flash_by_name(const std::string& name, bool include_custom) const;
    // The names of the flashes the database offers as configuration devices
    // of an FPGA family in a configuration scheme, built-in ones first, then
    // those of the custom folder. Every flash here serves every family (the
    // flag that asks for all families changes nothing) in the active serial
    // scheme (7); other schemes are offered none.
    std::vector<std::string> get_new_config_device_list(unsigned fpga_family, unsigned scheme,
                                                        bool all_families) const;
    // Names the custom database folder for managers built afterwards; an
    // empty text names none.
    static void set_db_custom_dir(const std::string& directory);
    static const std::string& get_db_custom_dir();
    // What of a custom database folder cannot be read: the folder itself
    // when it is not a folder that opens, else the first "*.xml" entry that
    // is not a readable regular file. Empty when all of it reads (and for
    // an empty text, which names no folder). Every way a folder comes in
    // asks this before naming it, so nothing of it is left out unsaid.
    static std::string unreadable_custom_path(const std::string& directory);
    // The user's custom folder: per-user setting GFPDB_CUSTOM_DIR_USER_SETTING
    // (empty when the user named none).
    static std::string get_custom_dir_from_ini();
    // Takes the folder as the database's when all of it reads, else keeps
    // the database as it was; gives what of it cannot be read (empty:
    // taken), for the caller to say in its words.
    static std::string take_custom_dir(const std::string& directory);
    // The same for the user's custom folder, which it gives too; a folder
    // that cannot be read leaves the built-in database alone.
    static std::string take_custom_dir_from_ini(std::string& directory);
    // Stores the folder as the user's custom folder (the same setting); false,
    // storing nothing, for a folder name with a line break, and when the
    // user's settings file cannot be written.
    static bool save_custom_dir_to_ini(const std::string& directory);

private:
    std::vector<GFPDB_QSPI_FLASH> m_flashes;
    std::vector<GFPDB_QSPI_FLASH> m_custom_devices;
};

struct PGMDEV_SFL_FLASH_INFO
{
    std::string device_name;    // the flash's own device name
    std::string name;           // the name the programmer shows
    uint8_t manufacturer_id = 0;
    uint8_t memory_type = 0;
    uint8_t memory_capacity = 0;
    bool id_valid = false;      // the three identity bytes are known
    std::string alias;          // "NONE", or the name of the flash it stands in for
    // What the serial flash loader's algorithm reads of a flash.
    std::string manufacturer_name;
    uint8_t velmont_id = 0;      // the one-byte electronic signature (0: none)
    uint32_t device_bit_size = 0;
    uint32_t device_sector_byte = 0x10000;
    uint32_t page_bytes = 256;
    uint32_t program_utime = 1500;  // microseconds one page takes
    uint32_t sec_erase_time = 3;    // seconds
    uint32_t bulk_erase_time = 0;   // seconds
    uint8_t protection_value = 0x1C;  // the status bits that encode protection
    bool byte4_addressing = false;
    bool half_size = false;
    bool micron_flow = false;        // non-volatile configuration register set-up
    bool spansion_flow = false;      // configuration register set-up
    bool startup_protected = false;  // comes up protected: the loader clears it
    bool aai_mode = false;           // programmed by auto-address-increment words, not pages
    bool flag_status = false;        // has a flag status register (read after speed-mode pages)
    uint8_t unprotect_value = 0;     // the status written to clear it
};

class PGMDEV_FLASH_MANAGER
{
public:
    // The first argument builds the serial list; the second is the number
    // of chain positions the manager maps flashes for (the other two,
    // parallel and NAND lists, do not exist here).
    PGMDEV_FLASH_MANAGER(int serial, int quad, int parallel, int nand);
    unsigned get_flash_count() const { return unsigned(m_flashes.size()); }
    // Record i (an index past the count is an internal error).
    const PGMDEV_SFL_FLASH_INFO& get_flash(unsigned i) const;

    // Looks a flash up by its signature (by_signature, bytes[0]) or by its
    // three identity bytes (maker, memory type, capacity) and maps the
    // position to it; false (mapping unchanged) when none matches.
    bool flash_id_database_mapping(bool by_signature, unsigned position, const uint8_t bytes[3]);
    // The record index mapped to the position: 0xFFFFFFFF when none (with
    // none_as_all_ones), else 0 for none.
    unsigned get_flash_mapping_index(unsigned position, bool none_as_all_ones) const;
    void set_flash_mapping_index(unsigned position, unsigned index);
    // The record mapped to the position; null when none.
    const PGMDEV_SFL_FLASH_INFO* mapped_flash(unsigned position) const;
    std::string sfl_get_device_name(unsigned position) const;
    std::string sfl_get_manufacturer_name(unsigned position) const;
    // The longest page-program time of the flashes mapped so far (0: none).
    unsigned sfl_get_chain_longest_program_utime() const;

private:
    std::vector<PGMDEV_SFL_FLASH_INFO> m_flashes;
    std::vector<unsigned> m_mapping;
};

// The device-name grammar. A device name is "Z", a family letter and at least
// one more capital letter or digit ("ZT4A016"). A part adds its package to
// it: a package letter (F, U or M for ball-grid arrays, E, Q or T for
// flat packs) and the pin count, three or four digits not starting with 0
// ("ZT4A016F256", the package-name form). The full name adds the operating
// range (C commercial, I industrial, A automotive) and the speed grade, one
// digit 1 to 9 ("ZT4A016F256C6"). Names are case-sensitive; a full name is
// not in the package-name form.
class PGMDEV_DEVICE_GRAMMAR_MGR
{
public:
    static bool use_package_name(const std::string& name);
    static bool use_full_name(const std::string& name);

    // The programmer's name of a part: the name in front of its package
    // ("ZT4A016" of "ZT4A016F256C6"; any stem of capitals and digits counts,
    // so "KVZN1F40" of "KVZN1F40F256C8" too), the package-name form with
    // use_package, the name itself with use_full. A name that is in neither
    // the package nor the full form is its own programmer name.
    static std::string get_pgm_name(const std::string& name, bool use_package, bool use_full);
    // The package of a part in package or full form: with with_device the
    // package-name form ("ZT4A016F256"), else the package alone ("F256");
    // empty for a name without one.
    static std::string get_package_name(const std::string& name, bool with_device);
};
