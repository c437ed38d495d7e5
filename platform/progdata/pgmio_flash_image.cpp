// The JTAG indirect configuration file of a generated setup and its memory
// map (layout in pgmio_files.h).
#include "pgmio_files.h"

#include "pgm_chain_element.h"
#include "pgm_common_export.h"
#include "pgm_programming_data.h"
#include "pgmio_asc_info.h"
#include "pgmio_ccf.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include "gen_crc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Step in which an automatic block tries addresses: 0, 0x10000, 0x20000 and so on. Fixed blocks
// are not held to it.
constexpr uint64_t AUTO_ALIGNMENT = 0x10000;

// One block of the flash image: its name, placement and bytes (none for a
// reserved partition, which only takes its room).
struct FLASH_BLOCK
{
    std::string name;
    PGMIO_PAGE_ADDRESS_MODE mode = PGMIO_PAGE_ADDRESS_AUTO;
    uint64_t start = 0;
    // Inclusive, and tested against the block's size only in the START_END mode. The default is
    // the highest 32-bit address.
    uint64_t end = 0xFFFFFFFF;
    // Room claimed in the flash, which may exceed the data. It stays 0 for raw files, whose room
    // comes from their bytes alone.
    uint64_t size = 0;
    std::vector<uint8_t> bytes;
    // Meaningful only once place_blocks has handled the block. The overlap test, the image and the
    // memory map all read this address, not start.
    uint64_t placed = 0;
};

// The larger value counts because each kind of block fills the fields differently: a partition has
// a size and no bytes, a raw file has bytes and no size, and a page has a size that already covers
// its bytes plus extra space.
uint64_t block_size(const FLASH_BLOCK& block)
{
    return std::max<uint64_t>(block.size, block.bytes.size());
}

// A hexadecimal file's data from its lowest address on, gaps erased.
bool read_hex_data(const HEX_FILE& file, std::vector<uint8_t>& out)
{
    // A FIFO, socket or device would be waited on, or read without end.
    std::error_code kind_error;
    // The overload with an error code does not throw. A path that cannot be examined matches none
    // of the four kinds and goes on to the reader, which then decides.
    const std::filesystem::file_type kind = std::filesystem::status(file.path.fullpath(), kind_error).type();
    if (kind == std::filesystem::file_type::fifo || kind == std::filesystem::file_type::socket ||
        kind == std::filesystem::file_type::character || kind == std::filesystem::file_type::block)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read hexadecimal file " + file.path.fullpath());
    PGMIO_HEX_READER reader;
    reader = file.path.fullpath();
    const bool read = reader.read_hex_file(false, false);
    // The block list is taken over from the reader and its pointer cleared, so the list is
    // released here on each return. The list's elements and their data are freed separately
    // further down.
    const std::unique_ptr<PGMIO_HEX_LIST> owned(reader.m_hex_list);
    reader.m_hex_list = nullptr;
    // The span over all blocks, with high one past the last byte since end_address is inclusive.
    // Blocks at 0x100-0x10F and 0x200-0x20F give low 0x100 and high 0x210, so 0x110 bytes, with
    // the second block copied to offset 0x100 and 0xFF between them.
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    if (owned)
        for (const PGMIO_HEX* block : *owned)
        {
            low = std::min<uint64_t>(low, uint64_t(block->base_address) + block->start_address);
            high = std::max<uint64_t>(high, uint64_t(block->base_address) + block->end_address + 1);
        }
    // The empty test has to stand on its own: with no blocks, high - low wraps around to 1 and
    // would pass the size limit. The limit is checked before the buffer is allocated, because two
    // small blocks far apart can span a huge range.
    const bool fits = read && owned && !owned->empty() && high - low <= PROGDATA_MAX_FILE_BYTES;
    if (fits)
        out.assign(size_t(high - low), 0xFF);
    // This loop runs even when the data is refused, since it also frees each block and its data.
    // Returning before it would leak them.
    if (owned)
        for (PGMIO_HEX* block : *owned)
        {
            if (fits)
                std::copy(block->data, block->data + (block->end_address - block->start_address + 1),
                          out.begin() + std::ptrdiff_t(uint64_t(block->base_address) + block->start_address - low));
            delete[] block->data;
            delete block;
        }
    // A message is posted here only when the reader succeeded but its data cannot be used. A
    // failed read just returns false.
    if (read && !fits)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Hexadecimal file " + file.path.fullpath() +
                                                      " holds no data, or more than a flash image takes");
    return fits;
}

// Turns one raw file into a block. The addresses inside a hexadecimal file fix only the distances
// between its parts; where the block lands comes from address_offset or automatic placement. A
// file whose data starts at 0x100 with an offset of 0x40000 has its first byte at 0x40000.
bool raw_block(const PGMIO_CCF_RAW_FILE& raw, FLASH_BLOCK& block)
{
    const HEX_FILE& file = raw.m_file;
    if (raw.m_hex ? !read_hex_data(file, block.bytes)
                  : !progdata_read_programming_file(file.path.fullpath(), block.bytes, PROGDATA_STATUS(nullptr, false)))
        return false;
    if (!file.normal_bit_order)
        for (uint8_t& byte : block.bytes)
            byte = gen_reverse_bits(byte);
    block.name = file.partition_name;
    block.mode = file.auto_address ? PGMIO_PAGE_ADDRESS_AUTO : PGMIO_PAGE_ADDRESS_START;
    block.start = file.auto_address ? 0 : file.address_offset;
    return true;
}

// Gathers pages first, then raw files, then partitions. The order matters to place_blocks, which
// serves automatic blocks in list order, so an earlier one gets the lower free space when both
// would fit there.
bool collect_blocks(const PGMIO_CCF& setup, std::vector<FLASH_BLOCK>& blocks, const PROGDATA_STATUS& status)
{
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
    {
        const std::vector<PGM_CHAIN_ELEMENT*> chain = setup.get_device_chain(page, 0);
        // A page with an empty chain takes no room, but the numbering goes on: if page 1 is empty,
        // the default names are Page_0 and Page_2.
        if (chain.empty())
            continue;
        const PGMIO_CCF_PAGE settings = setup.get_page_settings(page);
        FLASH_BLOCK block;
        block.name = settings.m_user_name.empty() ? "Page_" + std::to_string(page) : settings.m_user_name;
        block.mode = settings.m_addr_scheme;
        block.start = block.mode == PGMIO_PAGE_ADDRESS_AUTO ? 0 : settings.m_start;
        block.end = settings.m_end;
        // The page's data comes from the first element of chain 0 alone.
        if (!PGMIO_F2P::element_output_bytes(setup, *chain[0], block.bytes))
            return false;
        // The extra space is claimed behind the data but holds no bytes. A page of 0x18000 bytes
        // with 0x1000 extra claims 0x19000, and no other block may start inside that.
        block.size = block.bytes.size() + uint64_t(settings.m_extra_space);
        blocks.push_back(std::move(block));
    }
    for (const PGMIO_CCF_RAW_FILE& raw : setup.get_raw_files())
    {
        FLASH_BLOCK block;
        if (!raw_block(raw, block))
            return false;
        blocks.push_back(std::move(block));
    }
    // The braces fill FLASH_BLOCK in declaration order, so reordering its fields means changing
    // this line too. A start given for an automatic partition has no effect, as place_blocks does
    // not read it in that mode.
    for (const PGMIO_CCF_PARTITION& partition : setup.get_partitions())
        blocks.push_back({partition.m_name, partition.m_addr_scheme, partition.m_start, partition.m_end,
                          partition.m_size, {}, 0});
    if (blocks.empty())
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "The flash image " + setup.get_output_path().fullpath() +
                                                            " holds no page and no raw data file");
    return true;
}

// Both ranges are half open, so blocks that merely touch do not overlap: with 0x10000 bytes placed
// at 0, a block at 0x10000 is accepted and one at 0xFFFF is not.
bool overlaps(const std::vector<FLASH_BLOCK*>& placed, uint64_t start, uint64_t size)
{
    for (const FLASH_BLOCK* other : placed)
        if (start < other->placed + block_size(*other) && other->placed < start + size)
            return true;
    return false;
}

std::string hex32(uint64_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

// Fixed blocks at their start, then automatic ones at the lowest free
// boundary; all inside the flash.
bool place_blocks(std::vector<FLASH_BLOCK>& blocks, uint64_t flash_bytes, const std::string& flash,
                  const PROGDATA_STATUS& status)
{
    // Points into the caller's vector, which must not grow or be reordered while blocks are being
    // placed.
    std::vector<FLASH_BLOCK*> placed;
    // Fixed blocks go first because they cannot move. Were list order used alone, an automatic
    // block could take an address that a later fixed block needs.
    for (bool fixed : {true, false})
        for (FLASH_BLOCK& block : blocks)
        {
            if ((block.mode != PGMIO_PAGE_ADDRESS_AUTO) != fixed)
                continue;
            const uint64_t size = block_size(block);
            if (fixed)
            {
                block.placed = block.start;
                if (overlaps(placed, block.placed, size))
                    return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH, "Block " + block.name + " at " +
                                                                            hex32(block.placed) +
                                                                            " overlaps another block of the flash");
                // The end is inclusive, hence the + 1: a block from 0x20000 to 0x2FFFF takes up to
                // 0x10000 bytes, and one byte more is refused.
                if (block.mode == PGMIO_PAGE_ADDRESS_START_END && block.placed + size > block.end + 1)
                    return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                                       "Block " + block.name + " (" + std::to_string(size) +
                                           " bytes) does not fit between " + hex32(block.start) + " and " +
                                           hex32(block.end));
            }
            else
            {
                block.placed = 0;
                // First fit, which may use a gap between fixed blocks. If 0 to 0x17FFF is taken, 0
                // and 0x10000 both collide and the block goes to 0x20000. The second condition
                // ends the search in a full flash; a block with any size then fails the room check
                // below.
                while (overlaps(placed, block.placed, size) && block.placed < flash_bytes)
                    block.placed += AUTO_ALIGNMENT;
            }
            // Applies to fixed and automatic blocks alike, and counts claimed room, so extra space
            // and empty partitions have to fit as well.
            if (block.placed + size > flash_bytes)
                return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH, "Block " + block.name + " (" +
                                                                        std::to_string(size) + " bytes at " +
                                                                        hex32(block.placed) + ") passes the end of " +
                                                                        flash + " (" + std::to_string(flash_bytes) +
                                                                        " bytes)");
            // Added last, when the address is final, so that overlaps compares only against blocks
            // that have one.
            placed.push_back(&block);
        }
    return true;
}

// Takes the blocks by value because it sorts them by address, while the caller's list keeps its
// order. The end column is the last byte held: 0x8000 bytes at 0x10000 end at 0x17FFF. A block of
// size 0 shows its start as its end, which avoids going below it.
std::string memory_map_text(const PGMIO_CCF& setup, std::vector<FLASH_BLOCK> blocks)
{
    std::sort(blocks.begin(), blocks.end(),
              [](const FLASH_BLOCK& a, const FLASH_BLOCK& b) { return a.placed < b.placed; });
    std::string text = "BLOCK\tSTART ADDRESS\tEND ADDRESS\n";
    for (const FLASH_BLOCK& block : blocks)
    {
        const uint64_t size = block_size(block);
        text += block.name + "\t" + hex32(block.placed) + "\t" + hex32(block.placed + (size == 0 ? 0 : size - 1)) +
                "\n";
    }
    if (setup.get_option_area())
        text += "OPTIONS\t" + hex32(setup.get_option_start_address()) + "\t" +
                hex32(setup.get_option_start_address()) + "\n";
    return text;
}

// The flash of a setup and its blocks, placed; false with the fault posted.
// A flash of the flash database that the device table lacks gets a record
// of its own (kept in `own`), as the generator made for its check.
bool place_setup_blocks(PGMIO_CCF& setup, std::unique_ptr<PGM_DEVICE>& own, const PGM_DEVICE*& flash,
                        std::vector<FLASH_BLOCK>& blocks, const PROGDATA_STATUS& status)
{
    const std::string path = setup.get_output_path().fullpath();
    // Refused before any device lookup or file reading, so that an image lacking these inputs is
    // not produced.
    if (!setup.get_pr_sof_files().empty() || !setup.get_boot_info_file().fullpath().empty())
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The flash image " + path + " with " +
                                                         (setup.get_pr_sof_files().empty()
                                                              ? "a boot-information file"
                                                              : "partial-masked SRAM object files") +
                                                         " is not written by this version");
    flash = PGM_DEVICE_INDEX::lookup_device(setup.get_device());
    if (flash == nullptr && !setup.get_device().empty())
    {
        // The new record belongs to own, and flash merely points at it, so own has to live as long
        // as flash is used. For a device found by the lookup, own stays as it was.
        own.reset(PGM_DEVICE_INDEX::create_new_asc_device(setup.get_device()));
        flash = own.get();
    }
    // Also catches a record that could not be created. Refusing a size of 0 matters later, since
    // pgmio_write_flash_image divides by it.
    if (flash == nullptr || flash->get_memory_size_bytes() == 0)
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE,
                           "The flash device \"" + setup.get_device() + "\" of " + path + " is not known");
    // A serial configuration device takes cascaded ones of its kind behind
    // it, which hold what passes its end.
    const bool cascades = flash->get_family_type() == DEV_FAMILY_ASC;
    // The room spans the whole cascade, so a block may cross from one device into the next.
    // Callers that need the limit of a single device compare with get_memory_size_bytes
    // themselves.
    const uint64_t room =
        flash->get_memory_size_bytes() * (cascades ? PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT : 1);
    return collect_blocks(setup, blocks, status) &&
           place_blocks(blocks, room, (cascades ? "three cascaded " : "") + flash->get_name(), status);
}

// A setup's flash and its blocks, placed.
struct PLACED_IMAGE
{
    // Kept beside flash because flash may point into it; both then live equally long. The members
    // are ready for use only after place returned true.
    std::unique_ptr<PGM_DEVICE> own;
    const PGM_DEVICE* flash = nullptr;
    std::vector<FLASH_BLOCK> blocks;
    bool place(PGMIO_CCF& setup, const PROGDATA_STATUS& status)
    {
        return place_setup_blocks(setup, own, flash, blocks, status);
    }
};

// The flash's bytes from address 0 to the last placed byte, erased between
// the blocks.
std::vector<uint8_t> flash_image_bytes(const std::vector<FLASH_BLOCK>& blocks)
{
    // Counts data, not claimed room, so reserved space at the tail does not lengthen the image,
    // while reserved space between data blocks reads 0xFF. Bytes 0 to 0x17FFF plus 0x100 bytes at
    // 0x20000 make an image of 0x20100 bytes. With partitions alone it is empty.
    uint64_t image_end = 0;
    for (const FLASH_BLOCK& block : blocks)
        image_end = std::max(image_end, block.placed + block.bytes.size());
    std::vector<uint8_t> image(size_t(image_end), 0xFF);
    for (const FLASH_BLOCK& block : blocks)
        std::copy(block.bytes.begin(), block.bytes.end(), image.begin() + std::ptrdiff_t(block.placed));
    return image;
}

// The file, then its memory map when the setup asks for one; neither stays
// when one of them cannot be written.
bool write_with_memory_map(PGMIO_CCF& setup, const PGMIO_BITFIELD& file, const std::vector<FLASH_BLOCK>& blocks,
                           const PROGDATA_STATUS& status)
{
    const std::string path = setup.get_output_path().fullpath();
    if (!PGMIO_CONTAINER::write_file(path, file))
        return false;
    if (!setup.m_memory_map_file)
        return true;
    FIO_PATH map_path = setup.get_memory_map_path();
    // Without a path of its own, the map goes beside the image under the same name with the
    // extension map.
    if (map_path.fullpath().empty())
    {
        map_path = setup.get_output_path();
        map_path.extension("map");
    }
    FIO_REPLACING_FILE map(map_path.fullpath());
    if (map.out() != nullptr && map.write(memory_map_text(setup, blocks)) && map.commit())
        return true;
    FIO_FILE_SYSTEM::remove(path);
    return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write memory map file " + map_path.fullpath());
}

}  // namespace

bool pgmio_write_flash_image(PGMIO_CCF& setup)
{
    const PROGDATA_STATUS status(nullptr, false);
    PLACED_IMAGE placed;
    if (!placed.place(setup, status))
        return false;
    const PGM_DEVICE* flash = placed.flash;
    const std::vector<FLASH_BLOCK>& blocks = placed.blocks;
    const std::vector<uint8_t> image = flash_image_bytes(blocks);
    const uint64_t flash_bytes = flash->get_memory_size_bytes();
    // Devices needed for the data, rounded up. With a 0x1000000-byte flash, 0x1000000 bytes give 1
    // and 0x1000001 give 2; an empty image gives 0, raised to 1.
    const unsigned cascaded = unsigned(std::max<uint64_t>(1, (image.size() + flash_bytes - 1) / flash_bytes));
    PGMIO_BITFIELD file;
    file.set_file_kind(PGMIO_FILE_JIC);
    file.set_text("flash image of " + std::to_string(setup.get_n_pages()) + " page(s)");
    // The lookup may yield null; pgmio_add_loader_design turns that into false, which the message
    // here covers.
    if (!pgmio_add_loader_design(file, PGM_DEVICE_INDEX::lookup_device(setup.get_hlpr_device()), *flash,
                                 PGM_BIT_ARRAY(image.data(), unsigned(image.size() * 8)), cascaded))
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE, "The flash loader device \"" + setup.get_hlpr_device() +
                                                                 "\" cannot load the flash " + flash->get_name());
    if (!write_with_memory_map(setup, file, blocks, status))
        return false;
    // Recorded only after the files are written, so a failed write leaves the setup's count alone.
    setup.set_n_cascaded_devices(cascaded);
    return true;
}

bool pgmio_runs_serial_flash_loader(const PGM_DEVICE* device)
{
    // User families of the FPGAs whose designs can hold a serial flash loader.
    static const int families[] = {6, 7, 8, 9, 14, 15, 16, 17, 18, 19, 45, 47, 50, 53, 55, 56, 57, 59, 60, 61, 62, 67};
    return device != nullptr &&
           std::find(std::begin(families), std::end(families), int(device->get_user_family_type())) !=
               std::end(families);
}

// Answers two questions: false means the blocks could not be placed at all, and true with an empty
// text means they fit one device. True with text names the first block, in list order, that passes
// the end of a single device, even where placement allowed a cascade.
bool pgmio_flash_image_overflow(PGMIO_CCF& setup, std::string& overflow)
{
    overflow.clear();
    const PROGDATA_STATUS status(nullptr, false);
    PLACED_IMAGE placed;
    if (!placed.place(setup, status))
        return false;
    const PGM_DEVICE* flash = placed.flash;
    const std::vector<FLASH_BLOCK>& blocks = placed.blocks;
    const uint64_t flash_bytes = flash->get_memory_size_bytes();
    for (const FLASH_BLOCK& block : blocks)
    {
        // A partition with a fixed end holds the flash up to that end, used or not.
        const uint64_t data_end = block.placed + block_size(block);
        // Example: a partition with 0x100 bytes at 0 and a fixed end of 0x1FFFFF counts as ending
        // at 0x200000, so it is reported for a flash of 0x100000 bytes although its data would
        // fit.
        const uint64_t end =
            block.mode == PGMIO_PAGE_ADDRESS_START_END ? std::max(data_end, block.end + 1) : data_end;
        if (end <= flash_bytes)
            continue;
        char size[32];
        if (flash_bytes % (1024 * 1024) == 0)
            std::snprintf(size, sizeof size, "%llu MiB", static_cast<unsigned long long>(flash_bytes >> 20));
        else
            std::snprintf(size, sizeof size, "%llu bytes", static_cast<unsigned long long>(flash_bytes));
        overflow = block.name + " ends at " + hex32(end) + ", past " + flash->get_name() + " (" + size + ")";
        break;
    }
    return true;
}

// True when POF is the sole output chosen and the target is a CFI flash. One further output
// format, or no options at all, makes it false before the device is looked up.
bool pgmio_writes_flash_pages(const PGMIO_CCF& setup)
{
    const PGMIO_FILE_OPTIONS* options = setup.get_file_options();
    const bool pof_alone = options != nullptr && options->m_pof_output && !options->m_jic_output &&
                           !options->m_rbf_output && !options->m_rbf_variant_output && !options->m_rpd_output &&
                           !options->m_ttf_output && !options->m_hexout_output;
    return pof_alone && PGM_CHAIN_ELEMENT::is_cfi_flash(PGM_DEVICE_INDEX::lookup_device(setup.get_device()));
}

// Unlike pgmio_write_flash_image, this stores the flash data without a loader design and sets no
// cascade count. The FPGA contributes just its name, yet it must be known and have configuration
// bits.
bool pgmio_write_flash_pages(PGMIO_CCF& setup)
{
    const PROGDATA_STATUS status(nullptr, false);
    const std::string path = setup.get_output_path().fullpath();
    const PGM_DEVICE* fpga = PGM_DEVICE_INDEX::lookup_device(setup.get_hlpr_device());
    if (fpga == nullptr || fpga->get_configuration_bit_count() == 0)
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE, "The flash loader device \"" + setup.get_hlpr_device() +
                                                                 "\" of " + path + " is no FPGA of the device database");
    std::unique_ptr<PGM_DEVICE> database_flash;
    const PGM_DEVICE* flash = nullptr;
    std::vector<FLASH_BLOCK> blocks;
    if (!place_setup_blocks(setup, database_flash, flash, blocks, status))
        return false;
    const std::vector<uint8_t> image = flash_image_bytes(blocks);
    PGMIO_BITFIELD file;
    file.set_file_kind(PGMIO_FILE_POF);
    file.set_text("flash pages of " + std::to_string(setup.get_n_pages()) + " page(s)");
    file.set_device_name(fpga->get_name());
    file.set_flash_device_name(flash->get_name());
    file.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(image.data(), unsigned(image.size() * 8)));
    return write_with_memory_map(setup, file, blocks, status);
}

bool pgmio_add_loader_design(PGMIO_BITFIELD& file, const PGM_DEVICE* loader, const PGM_DEVICE& flash,
                             const PGM_BIT_ARRAY& image, unsigned cascaded)
{
    // The hub nodes of the loader design: the flash loader is node 0.
    constexpr uint32_t LOADER_NODES = 0x1;
    // A null loader gives a design of 0 bits, and the test below stops on that before loader is
    // dereferenced.
    PGM_BIT_ARRAY design(loader == nullptr ? 0u : unsigned(loader->get_configuration_bit_count()));
    std::string error;
    // The file is touched only after framing succeeded, so false leaves it unchanged. The error
    // text stays local; the caller posts its own message.
    if (design.n_bits() == 0 || !PGMIO_CONFIG_STREAM::frame(*loader, design, LOADER_NODES, error))
        return false;
    file.set_device_name(loader->get_name());
    file.set_flash_device_name(flash.get_name());
    PGMIO_ASC_SETTINGS asc;
    asc.cascaded_count = cascaded;
    file.set_asc_settings(asc);
    file.add_section(PGM_POF_BLOCK_FLASH, 0, image);
    file.add_section(PGM_POF_BLOCK_CONFIG, 0, design);
    return true;
}
