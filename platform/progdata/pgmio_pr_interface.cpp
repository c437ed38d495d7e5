// Mask settings and partial-masked SRAM object files (layout in
// pgmio_pr_interface.h).
#include "pgmio_pr_interface.h"

#include "pgm_common_export.h"
#include "pgmio_ccf.h"
#include "pgm_programming_data.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include "gen_crc.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t TAG_TEXT = 1;
constexpr uint16_t TAG_DEVICE = 2;
constexpr uint16_t TAG_MASK = 60;
constexpr uint16_t TAG_REGION_DATA = 61;
constexpr uint16_t TAG_CRC = 8;
constexpr uint32_t HEADER_WORD = 1;
constexpr char MSF_MAGIC[4] = {'M', 'S', 'K', 0};
constexpr char PMSF_MAGIC[4] = {'P', 'M', 'S', 0};

const char* kind_name(bool pmsf)
{
    return pmsf ? "partial-masked SRAM object file" : "mask settings file";
}

// Shifting writes the low byte first whatever the byte order of the host: 0xA55A becomes 5A A5.
void put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A packet is a 16-bit tag, a 32-bit size and the data; the size leaves out the six bytes of tag
// and size themselves.
void put_packet(std::vector<uint8_t>& out, uint16_t tag, const uint8_t* data, size_t size)
{
    put16(out, tag);
    put32(out, uint32_t(size));
    out.insert(out.end(), data, data + size);
}

void put_text(std::vector<uint8_t>& out, uint16_t tag, const std::string& text)
{
    // The extra byte is the terminating zero that c_str() guarantees, so an 11-character text is
    // stored as 12 bytes.
    put_packet(out, tag, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

void put_bits(std::vector<uint8_t>& out, uint16_t tag, const PGM_BIT_ARRAY& bits)
{
    // Gathered apart first because the packet's size must stand before its data; that size
    // includes the four bytes of the bit count.
    std::vector<uint8_t> data;
    put32(data, bits.n_bits());
    data.insert(data.end(), bits.get_data(), bits.get_data() + bits.n_bytes());
    put_packet(out, tag, data.data(), data.size());
}

// Reads the SRAM object file's configuration bits and device.
bool read_sof(const FIO_PATH& path, PGMIO_BITFIELD& data)
{
    return PGMIO_CONTAINER::read_file(path.fullpath(), data);
}

PGM_BIT_ARRAY sof_bits(const PGMIO_BITFIELD& data)
{
    // Callers run fits() first, which turns away a null base address and a bit count that differs
    // from the mask's.
    return PGM_BIT_ARRAY(data.get_cff_base_address(), unsigned(data.get_cff_bit_count()));
}

// The SRAM object file fits the mask: the same device and bit count.
bool fits(const PGMIO_BITFIELD& sof, const PGMIO_PR_MASK_FILE& mask, const FIO_PATH& sof_path,
          const PROGDATA_STATUS& status)
{
    if (sof.get_device_name() != mask.device_name)
        return status.fail(PROGDATA_MSG_FILE_DEVICE_MISMATCH, "SRAM object file " + sof_path.fullpath() +
                                                                  " is for device " + sof.get_device_name() +
                                                                  ", the mask for " + mask.device_name);
    // The loops of the callers run over the mask's bytes and index the object's bits with the same
    // position, so both must have the same length.
    if (sof.get_cff_base_address() == nullptr || sof.get_cff_bit_count() != mask.mask.n_bits())
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "SRAM object file " + sof_path.fullpath() + " holds another count of bits than the mask");
    return true;
}

}  // namespace

bool PGMIO_PR_INTERFACE::parse_mask_file(const uint8_t* bytes, size_t size, bool pmsf, PGMIO_PR_MASK_FILE& out,
                                         std::string& error)
{
    // Twelve bytes are the magic, the header word and the packet count. The size is tested first
    // so that the reads below stay inside the buffer. In these returns the comma operator stores
    // the message and then yields false.
    if (size < 12 || std::memcmp(bytes, pmsf ? PMSF_MAGIC : MSF_MAGIC, 4) != 0)
        return error = std::string("the file is not a ") + kind_name(pmsf) + " (wrong magic)", false;
    if (progdata_read32(bytes + 4) != HEADER_WORD)
        return error = "the header word is not 1", false;
    std::vector<PGMIO_PACKET> packets;
    if (!PGMIO_CONTAINER::split_packets(bytes, size, packets, error))
        return false;
    // Filled locally and moved to out at the end, so a refused file leaves the caller's object
    // untouched.
    PGMIO_PR_MASK_FILE file;
    std::string creator;
    unsigned seen = 0;  // bit per packet kind, so each comes once
    for (const PGMIO_PACKET& packet : packets)
    {
        // The kinds map to 1, 2, 4 and 8, the CRC packet to 0 so that it is passed over, and a
        // foreign tag to 16. Region data in a mask settings file also falls to 16 and is refused.
        const unsigned bit = packet.tag == TAG_TEXT ? 1 : packet.tag == TAG_DEVICE ? 2 : packet.tag == TAG_MASK ? 4
                             : packet.tag == TAG_REGION_DATA && pmsf ? 8 : packet.tag == TAG_CRC ? 0 : 16;
        if (bit == 16)
            return error = "packet " + std::to_string(packet.tag) + " does not belong in the file", false;
        // After text, device and mask, seen is 7; a second mask packet gives 7 & 4, which is not
        // 0, and ends the parse.
        if ((seen & bit) != 0)
            return error = "packet " + std::to_string(packet.tag) + " is there twice", false;
        seen |= bit;
        const bool good = packet.tag == TAG_TEXT     ? progdata_packet_text(packet, creator, error)
                          : packet.tag == TAG_DEVICE ? progdata_packet_text(packet, file.device_name, error)
                          : packet.tag == TAG_MASK   ? progdata_packet_bits(packet, file.mask, error)
                          : packet.tag == TAG_REGION_DATA ? progdata_packet_bits(packet, file.data, error)
                                                          : true;
        if (!good)
            return false;
    }
    // 15 is 1 + 2 + 4 + 8 with region data, 7 is 1 + 2 + 4 without; a mask settings file lacking
    // its mask stops at 3. A new packet kind has to change these sums too.
    if (seen != (pmsf ? 15u : 7u))
        return error = "a packet the file needs is missing", false;
    // Merging and pr_stream index the region data by the mask's byte positions, so a shorter one
    // would be read past its end.
    if (pmsf && file.data.n_bits() != file.mask.n_bits())
        return error = "the region data and the mask hold different counts of bits", false;
    out = std::move(file);
    return true;
}

bool PGMIO_PR_INTERFACE::read_mask_file(const std::string& path, bool pmsf, PGMIO_PR_MASK_FILE& out)
{
    const PROGDATA_STATUS status(nullptr, false);
    std::vector<uint8_t> image;
    if (!progdata_read_programming_file(path, image, status))
        return false;
    std::string error;
    // parse_mask_file only describes the fault; here it gains the file's name and is reported.
    if (!parse_mask_file(image.data(), image.size(), pmsf, out, error))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                           std::string("The ") + kind_name(pmsf) + " " + path + " is broken: " + error);
    return true;
}

bool PGMIO_PR_INTERFACE::write_mask_file(const std::string& path, bool pmsf, const PGMIO_PR_MASK_FILE& file)
{
    std::vector<uint8_t> out(pmsf ? PMSF_MAGIC : MSF_MAGIC, (pmsf ? PMSF_MAGIC : MSF_MAGIC) + 4);
    put32(out, HEADER_WORD);
    // The packet count: text, device, mask and CRC make 4, region data makes 5. It must stay in
    // step with the packets written below, since a reader walks the file by it.
    put32(out, pmsf ? 5 : 4);
    put_text(out, TAG_TEXT, "zentrel_cpf");
    put_text(out, TAG_DEVICE, file.device_name);
    put_bits(out, TAG_MASK, file.mask);
    if (pmsf)
        put_bits(out, TAG_REGION_DATA, file.data);
    put16(out, TAG_CRC);
    put32(out, 2);
    // Computed once the CRC packet's own tag and size are in the buffer, so it covers every byte
    // before the two that hold it. Anything appended or changed after this point would break the
    // check.
    const uint16_t crc = gen_crc16_x25(out.data(), out.size());
    put16(out, crc);
    if (progdata_write_file_atomically(path, reinterpret_cast<const char*>(out.data()), out.size()))
        return true;
    return PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
}

bool PGMIO_PR_INTERFACE::masked_image(const FIO_PATH& msf, const FIO_PATH& input, PGMIO_PR_MASK_FILE& out)
{
    const PROGDATA_STATUS status(nullptr, false);
    PGMIO_PR_MASK_FILE mask;
    PGMIO_BITFIELD sof;
    // The order matters: fits() compares two files that have both been read, and a failure at any
    // step leaves out unchanged.
    if (!read_mask_file(msf.fullpath(), false, mask) || !read_sof(input, sof) || !fits(sof, mask, input, status))
        return false;
    // Copied rather than moved, because the loop below still reads mask.
    out = mask;
    out.data = sof_bits(sof);
    uint8_t* data = out.data.get_data();
    // Clears the bits outside the regions a byte at a time: 0xB7 under a mask byte of 0x0F leaves
    // 0x07.
    for (unsigned i = 0; i < out.data.n_bytes(); ++i)
        data[i] &= mask.mask.get_data()[i];
    return true;
}

bool PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(const FIO_PATH& msf, const FIO_PATH& input, const FIO_PATH& output)
{
    PGMIO_PR_MASK_FILE pmsf;
    // The output is written only when the masked image could be built, so a refused input leaves
    // an existing output file alone.
    return masked_image(msf, input, pmsf) && write_mask_file(output.fullpath(), true, pmsf);
}

bool PGMIO_PR_INTERFACE::merge_pr_files(const FIO_PATH* inputs, const FIO_PATH& output, FIO_EXTENSION_TYPE kind,
                                        int count)
{
    const PROGDATA_STATUS status(nullptr, false);
    // Any kind other than 94 is read and written as mask settings, with no region data and no
    // overlap test.
    const bool pmsf = kind == 94;
    PGMIO_PR_MASK_FILE merged;
    for (int n = 0; n < count; ++n)
    {
        PGMIO_PR_MASK_FILE part;
        if (!read_mask_file(inputs[n].fullpath(), pmsf, part))
            return false;
        if (n == 0)
        {
            // The first file is taken over whole and sets the device and bit count that the later
            // ones must match.
            merged = std::move(part);
            continue;
        }
        if (part.device_name != merged.device_name || part.mask.n_bits() != merged.mask.n_bits())
            return status.fail(PROGDATA_MSG_FILE_DEVICE_MISMATCH, "File " + inputs[n].fullpath() +
                                                                      " is for another device than " +
                                                                      inputs[0].fullpath());
        uint8_t* mask = merged.mask.get_data();
        for (unsigned i = 0; i < merged.mask.n_bytes(); ++i)
        {
            // Two images of one region's bit would leave the merged one undecided.
            if (pmsf && (mask[i] & part.mask.get_data()[i]) != 0)
                return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The regions of " + inputs[n].fullpath() +
                                                                       " overlap those merged before");
            // Mask bytes 0x0F and 0x30 unite to 0x3F. 0x0F and 0x18 share bit 0x08, which the test
            // above refuses for partial-masked files, while mask settings simply give 0x1F.
            mask[i] |= part.mask.get_data()[i];
            // ORing works because region data is 0 outside its own mask, as masked_image leaves
            // it, and the masks don't overlap; one side of each bit is therefore 0.
            if (pmsf)
                merged.data.get_data()[i] |= part.data.get_data()[i];
        }
    }
    // Reached only after the last input has merged, so a refusal halfway writes nothing.
    return write_mask_file(output.fullpath(), pmsf, merged);
}

bool PGMIO_PR_INTERFACE::pgmio_pr_verify_invariance(const FIO_PATH& msf, const FIO_PATH& input, const FIO_PATH& pr_sof)
{
    const PROGDATA_STATUS status(nullptr, false);
    PGMIO_PR_MASK_FILE mask;
    PGMIO_BITFIELD base;
    PGMIO_BITFIELD pr;
    // Both objects are checked against the mask, which makes their lengths equal to each other as
    // well and keeps the loop below in range.
    if (!read_mask_file(msf.fullpath(), false, mask) || !read_sof(input, base) || !fits(base, mask, input, status) ||
        !read_sof(pr_sof, pr) || !fits(pr, mask, pr_sof, status))
        return false;
    const uint8_t* a = base.get_cff_base_address();
    const uint8_t* b = pr.get_cff_base_address();
    const uint8_t* m = mask.mask.get_data();
    // XOR marks the bits that differ and ~m keeps those outside the regions. With 0x5A against
    // 0x5B the difference is 0x01: a mask byte of 0x01 allows it, a mask byte of 0 does not. A
    // difference found here returns false without posting a message.
    for (unsigned i = 0; i < mask.mask.n_bytes(); ++i)
        if (((a[i] ^ b[i]) & ~m[i]) != 0)
            return false;
    return true;
}

bool PGMIO_PR_INTERFACE::read_pmsf_file(PGMIO_CCF* ccf, FIO_PATH& input, bool compressed, bool enhanced, bool,
                                        FIO_PATH* smsf)
{
    if (ccf == nullptr)
        PROGDATA_INTERNAL_ERROR("ccf != NULL");
    const PROGDATA_STATUS status(nullptr, false);
    if (compressed || enhanced)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "Compressed partial-reconfiguration streams are not written by "
                                                     "this version");
    // Held by a shared pointer because the setup takes it over at the end and process_pr_commands
    // fetches it from there.
    auto image = std::make_shared<PGMIO_PR_MASK_FILE>();
    if (!read_mask_file(input.fullpath(), true, *image))
        return false;
    if (smsf != nullptr)
    {
        PGMIO_PR_MASK_FILE allowed;
        if (!read_mask_file(smsf->fullpath(), false, allowed))
            return false;
        // Device and bit count are compared before the loop, whose condition tests within first,
        // so masks of different length are not indexed at all.
        bool within = allowed.device_name == image->device_name && allowed.mask.n_bits() == image->mask.n_bits();
        // A region bit that the allowed mask lacks survives the AND: 0x06 & ~0x0E is 0 and passes,
        // 0x06 & ~0x04 is 0x02 and fails.
        for (unsigned i = 0; within && i < image->mask.n_bytes(); ++i)
            within = (image->mask.get_data()[i] & ~allowed.mask.get_data()[i]) == 0;
        if (!within)
            return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The regions of " + input.fullpath() +
                                                                   " do not lie within those of " + smsf->fullpath());
    }
    // The device's element takes what a key-programming file imports.
    if (!ccf->add_device(image->device_name, 0, 0))
        return false;
    // Stored last, once the device has been added, so a failed read leaves no new image in the
    // setup.
    ccf->set_pr_image(std::move(image));
    return true;
}

namespace {

void put_word(std::vector<uint8_t>& out, uint16_t word)
{
    put16(out, word);
}

}  // namespace

// Works in whole bytes: a mask byte with a single set bit sends its full data byte. A mask without
// set bits yields just the two opening words and the 14 closing ones, 32 bytes.
std::vector<uint8_t> PGMIO_PR_INTERFACE::pr_stream(const PGMIO_PR_MASK_FILE& image)
{
    std::vector<uint8_t> out;
    put_word(out, 0xA55A);
    put_word(out, 0x3CC3);
    const uint8_t* mask = image.mask.get_data();
    const uint8_t* data = image.data.get_data();
    const unsigned n = image.mask.n_bytes();
    // The loop header has no step because each branch moves start on itself, by one byte or past
    // the run.
    for (unsigned start = 0; start < n;)
    {
        if (mask[start] == 0)
        {
            ++start;
            continue;
        }
        // end is the first position after the run. Mask bytes 00 FF 01 80 00 give start 1 and end
        // 4, hence a count of 3, three data bytes and one byte of padding.
        unsigned end = start;
        while (end < n && mask[end] != 0)
            ++end;
        // The little-endian 32-bit value is the same four bytes as two 16-bit words with the low
        // one first.
        put32(out, start);
        put32(out, end - start);
        out.insert(out.end(), data + start, data + end);
        // The padding keeps the next run on a 16-bit boundary and is not part of the count written
        // above, so a reader must skip it after an odd count.
        if ((end - start) % 2 != 0)
            out.push_back(0xFF);
        start = end;
    }
    // The list deduces as int, which is why each value is cast back to 16 bits.
    for (uint16_t word : {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0})
        put_word(out, uint16_t(word));
    return out;
}

bool PGMIO_PR_INTERFACE::process_pr_commands(PGMIO_CCF* ccf)
{
    if (ccf == nullptr)
        PROGDATA_INTERNAL_ERROR("ccf != NULL");
    const PROGDATA_STATUS status(nullptr, false);
    const PGMIO_PR_MASK_FILE* image = ccf->get_pr_image();
    // read_pmsf_file has to have succeeded on this setup first, as it is what stores the image.
    if (image == nullptr)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "No partial-masked SRAM object file was read for " +
                                                            ccf->get_output_path().fullpath());
    const PGMIO_FILE_OPTIONS& options = *ccf->get_file_options();
    // Tabular text alone is not enough: it is made beside a raw binary output, so one of the two
    // binary options must be set.
    if (!options.m_rbf_output && !options.m_rbf_variant_output)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The conversion into " + ccf->get_output_path().fullpath() +
                                                         " asks for no partial-reconfiguration output");
    std::vector<uint8_t> stream = pr_stream(*image);
    // Under a key imported from a key-programming file the stream is
    // encrypted as an encrypted .rbf is, from the file's vector.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf->get_device_chain(0, 0);
    // A key is looked for only when the chain holds exactly one element; a null key means the
    // stream goes out unencrypted.
    const std::vector<uint8_t>* key = chain.size() == 1 ? chain[0]->get_key_for_pr(PGM_AES_KEY_1) : nullptr;
    // Encrypts the stream in place before any file is written, so a failure leaves no plain output
    // behind.
    if (key != nullptr && !progdata_encrypt_stream(*chain[0], *key, stream, status))
        return false;
    const std::string path = ccf->get_output_path().fullpath();
    if (!progdata_write_file_atomically(path, reinterpret_cast<const char*>(stream.data()), stream.size()))
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
    if (!options.m_ttf_output)
        return true;
    // Made from the same buffer as the binary file, so under a key the text holds the encrypted
    // bytes too.
    const std::string text = progdata_ttf_text(stream.data(), stream.size());
    FIO_PATH ttf(path);
    // Only the extension changes, which puts the text beside the binary file. If writing it fails,
    // the call returns false although the binary file is already in place.
    ttf.extension("ttf");
    if (progdata_write_file_atomically(ttf.fullpath(), text.data(), text.size()))
        return true;
    return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + ttf.fullpath());
}
