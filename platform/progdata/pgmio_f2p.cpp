/*
 * Builds the bit streams that a download shifts into one device or a chain, and edits option bits
 * held in an element's data. The chain form calls the single-element form for each entry and joins
 * the results. Both return a new stream even on failure, and report failure only by clearing *ok.
 * The option methods work as a pair: one finds the frame, the other writes into it at the same bit
 * offset.
 */
#include "pgmio_files.h"

#include "progdata_msgs.h"

#include <cstring>

namespace {

// A compressed or encrypted stream (pgmio_files.h) carries its header and
// padding, and deflate may grow incompressible data a little; the device
// takes it by its header, so it may be that much longer than the plain one.
uint64_t wrapping_slack_bits(const PGM_DEVICE& device, const PGMIO_BITFIELD& data)
{
    // The length test comes before the comparisons, which read four bytes. The caller has already
    // ruled out a null base address.
    const uint8_t* bytes = data.get_cff_base_address();
    if (data.get_cff_bit_count() < 32 || (std::memcmp(bytes, "ZCMP", 4) != 0 && std::memcmp(bytes, "ZENC", 4) != 0))
        return 0;
    // The 12 and 28 are the bytes of the two headers and 16 is the most padding a cipher block
    // adds. A device of 8,000,000 bits gets 1000 + 120 = 1120 bytes, or 8960 bits, of slack.
    return (device.get_configuration_bit_count() / 8 / 1000 + 64 + 12 + 28 + 16) * 8;
}

bool append_element(PGMIO_BIT_VECTOR& stream, const PGM_CHAIN_ELEMENT& element, bool check_size,
                    unsigned pre_pad_bits, const PROGDATA_STATUS& status)
{
    const PGMIO_BITFIELD* data = element.get_bitfield();
    const std::string name = element.get_device_name().empty() ? "(no device)" : element.get_device_name();
    if (data == nullptr || data->get_cff_base_address() == nullptr)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE,
                           "Device " + name + " has no configuration data to download");
    const PGM_DEVICE* device = element.get_device();
    // The device's bit count is rounded up to whole bytes, so 1001 bits allow 1008. Only longer
    // data is refused here; shorter data passes, as does any length when the device is null or its
    // bit count is 0.
    if (check_size && device != nullptr && device->get_configuration_bit_count() != 0 &&
        (device->get_configuration_bit_count() + 7) / 8 * 8 + wrapping_slack_bits(*device, *data) <
            data->get_cff_bit_count())
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "The configuration data of device " + name + " is larger than the device takes");
    stream.append_ones(pre_pad_bits);
    stream.append(data->get_cff_base_address(), data->get_cff_bit_count());
    return true;
}

}  // namespace

PGMIO_F2P::PGMIO_F2P(const PGM_DEVICE* device, const std::string& die_name) : m_device(device), m_die_name(die_name)
{
}

const PGM_DEVICE* PGMIO_F2P::get_device() const
{
    return m_device;
}

const std::string& PGMIO_F2P::get_die_name() const
{
    return m_die_name;
}

PGM_BIT_ARRAY* PGMIO_F2P::find_option_frame(PGM_CHAIN_ELEMENT& element, unsigned option, unsigned width) const
{
    PGMIO_BITFIELD* data = element.get_bitfield();
    // The sum is taken in 64 bits because option 0xFFFFFFFF with width 1 would wrap to 0 in 32
    // bits and pass the test.
    if (data == nullptr || width == 0 || uint64_t(option) + width > data->get_option_bits().n_bits())
        return nullptr;
    // This is the whole option frame, not a slice, so the caller goes on using the same option
    // offset in it.
    return &data->get_option_bits();
}

bool PGMIO_F2P::modify_option_frame(PGM_BIT_ARRAY& frame, unsigned option, uint32_t value, unsigned width,
                                    unsigned& n_bits) const
{
    // Cleared first, so a refused write reports 0 bits and leaves the frame untouched.
    n_bits = 0;
    if (width == 0 || width > 32 || uint64_t(option) + width > frame.n_bits())
        return false;
    frame.set_data_in_dword(option, width, value);
    n_bits = width;
    return true;
}

PGMIO_BIT_VECTOR* PGMIO_F2P::create_concatenated_bitstream(const PGM_CHAIN_ELEMENT* element, bool* ok, bool,
                                                           bool check_size, unsigned pre_pad_bits,
                                                           PGMIO_CONFIG_SCHEME, bool partial,
                                                           std::vector<PGMIO_BIT_VECTOR*>* list)
{
    auto* stream = new PGMIO_BIT_VECTOR();
    PROGDATA_STATUS status(nullptr, false);
    // fail() serves as the false result in the branches below, so posting the error and marking
    // the stream as bad are one step.
    bool good = element != nullptr;
    if (!good)
        status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "No device to build a configuration stream for");
    else if (partial)
        good = status.fail(PROGDATA_MSG_UNSUPPORTED, "Partial configuration streams are not built by this programmer");
    else
        good = append_element(*stream, *element, check_size, pre_pad_bits, status);
    if (good && list != nullptr)
    {
        // The list gets a separate copy, pre-padding included, because the caller deletes the
        // list's streams and the returned one independently.
        auto* own = new PGMIO_BIT_VECTOR();
        own->append(stream->get_base_address(), stream->get_n_bits());
        list->push_back(own);
    }
    // *ok is never set to true here, so a caller must initialise it before the call.
    if (ok != nullptr && !good)
        *ok = false;
    return stream;
}

PGMIO_BIT_VECTOR* PGMIO_F2P::create_concatenated_bitstream(const std::vector<PGM_CHAIN_ELEMENT*>* chain, bool* ok,
                                                           bool jtag, bool check_size, PGMIO_CONFIG_SCHEME scheme,
                                                           bool partial, std::vector<PGMIO_BIT_VECTOR*>* list)
{
    auto* stream = new PGMIO_BIT_VECTOR();
    // An empty chain is refused like a null one; otherwise the loop would report success with an
    // empty stream.
    bool good = chain != nullptr && !chain->empty();
    if (!good)
        PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_FILE_NO_DEVICE, "The chain holds no device to configure");
    for (size_t i = 0; good && i < chain->size(); ++i)
    {
        // Must start as true, since the call below only ever clears it.
        bool element_ok = true;
        // Each element is built with no pre-padding, so the streams follow one another without a
        // gap.
        PGMIO_BIT_VECTOR* part = create_concatenated_bitstream((*chain)[i], &element_ok, jtag, check_size, 0,
                                                               scheme, partial, list);
        if (element_ok)
            stream->append(part->get_base_address(), part->get_n_bits());
        // The first failure ends the loop. The returned stream and the list then still hold the
        // elements before it, so *ok decides whether they are usable.
        good = element_ok;
        delete part;
    }
    if (ok != nullptr && !good)
        *ok = false;
    return stream;
}
