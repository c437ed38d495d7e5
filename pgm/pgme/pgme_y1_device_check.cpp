/*
 * Recognizes a part variant by the length of one JTAG register. The chain is read and every
 * element opened under a chain lock, then each candidate part gets a scan that shifts in a run of
 * ones and looks for it in the captured bits, one register length later. A match changes the
 * element's device record and display name in place. The opened devices are closed on every way
 * out.
 */
#include "pgme_y1_device_check.h"

#include <vector>

namespace {

constexpr DEV_DEVICE_ENUM PRODUCTION_PART = DEV_DEVICE_ENUM(814);
const char* const SAMPLE_PART_RECORD = "zc27x";
const char* const SAMPLE_PART_NAME = "ZC27X-ES";
constexpr unsigned SAMPLE_INSTRUCTION = 5;
constexpr unsigned RUN = 1317;  // the length of the variant's sample register
constexpr unsigned BUFFER_BITS = 8000;

using BITS = std::vector<unsigned char>;

// Bits are numbered from the least significant bit of byte 0, the same order in which scan_sample
// sets them.
bool bit(const BITS& bits, unsigned i)
{
    return ((bits[i / 8] >> (i % 8)) & 1) != 0;
}

// Whether bits first to first + count - 1 all equal value.
bool run_of(const BITS& bits, unsigned first, unsigned count, bool value)
{
    for (unsigned i = first; i < first + count; ++i)
        if (bit(bits, i) != value)
            return false;
    return true;
}

// The devices opened for the check, closed when it ends.
struct OPENED
{
    std::vector<VJI_OPEN*> opens;
    ~OPENED()
    {
        for (VJI_OPEN* open : opens)
            vji_close_device(open);
    }
};

// The first call passes no buffer and only asks for the count. A chain not scanned yet is scanned
// once and asked again, and a reported short buffer leads to a read with the right size. The
// device list itself is dropped; only the final status counts.
bool read_chain(VJI_CHAIN* chain)
{
    unsigned count = 0;
    VJI_ERROR code = vji_read_device_chain(chain, &count, nullptr, false);
    if (code == VJI_CHAIN_NOT_SCANNED && vji_scan_device_chain(chain) == VJI_NO_ERROR)
        code = vji_read_device_chain(chain, &count, nullptr, false);
    if (code == VJI_BUFFER_TOO_SMALL)
    {
        std::vector<VJI_DEVICE> devices(count);
        code = vji_read_device_chain(chain, &count, devices.data(), false);
    }
    return code == VJI_NO_ERROR;
}

// Handles are added in element order, so opens[i] belongs to elements[i]. After a failure the ones
// already opened stay in opened, whose destructor closes them.
bool open_all(VJI_CHAIN* chain, const std::vector<PGM_CHAIN_ELEMENT*>& elements, OPENED& opened)
{
    const VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, SAMPLE_INSTRUCTION};
    for (const PGM_CHAIN_ELEMENT* element : elements)
    {
        VJI_OPEN* open = nullptr;
        if (vji_open_device(chain, element->get_position(), &open, &claim, 1, "Zentrel Programmer") != VJI_NO_ERROR)
            return false;
        opened.opens.push_back(open);
    }
    return true;
}

// The variant's register delays the written run of ones by its length.
bool is_sample_variant(const BITS& read, unsigned n, unsigned p)
{
    // Needs p < n. The test n - p - 1 > p keeps the unsigned subtraction from wrapping. For n = 3,
    // p = 0, c is 2 and the ones must fill bits 2636 to 3952; for n = 1, p = 0, c is 0 and they
    // fill 2634 to 3950, with a zero at 3951.
    const unsigned c = n - p - 1 > p ? n - 2 * p - 1 : 0;
    const unsigned s = p + 2 * RUN + c;
    return run_of(read, p + RUN, RUN, false) && run_of(read, s, RUN, true) && !bit(read, s + RUN);
}

// Scans the sample register; false on a JTAG error.
bool scan_sample(VJI_OPEN* open, unsigned n, unsigned p, BITS& read)
{
    // Ones stand at bits 1317 to 2633 with zeros on both sides, so both edges of the delayed run
    // can be tested.
    BITS write(BUFFER_BITS / 8, 0);
    for (unsigned i = RUN; i < 2 * RUN; ++i)
        write[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    // With one device this is 4791 bits, enough to reach past bit 3951, the last one
    // is_sample_variant reads. The length must stay within BUFFER_BITS.
    const unsigned length = n - p + 4790;
    if (vji_lock(open, 10000, VJI_PACK_STREAM) != VJI_NO_ERROR)
        return false;
    const bool scanned = vji_access_ir(open, SAMPLE_INSTRUCTION, nullptr, 0) == VJI_NO_ERROR &&
                         vji_access_dr(open, length, 0, 0, length, write.data(), 0, length, read.data()) ==
                             VJI_NO_ERROR;
    // Reached whether or not the scans succeeded; a failed instruction scan skips the data scan.
    vji_unlock(open);
    return scanned;
}

}  // namespace

extern "C" bool pgme_check_for_y1_device(VJI_CHAIN* chain, std::vector<PGM_CHAIN_ELEMENT*>* elements)
{
    if (elements == nullptr || vji_lock_chain(chain, 10000) != VJI_NO_ERROR)
        return false;
    OPENED opened;
    const bool ready = read_chain(chain) && open_all(chain, *elements, opened);
    // The chain lock covers only the reading and opening; scan_sample takes a lock on its own
    // device for each scan.
    vji_unlock_chain(chain);
    if (!ready)
        return false;
    const unsigned n = unsigned(elements->size());
    for (size_t i = 0; i < elements->size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = (*elements)[i];
        if (element->get_device() == nullptr || element->get_device()->get_die_type() != PRODUCTION_PART)
            continue;
        BITS read(BUFFER_BITS / 8, 0);
        // A scan error ends the check at once, but elements re-typed earlier in the loop keep
        // their new record.
        if (!scan_sample(opened.opens[i], n, element->get_position(), read))
            return false;
        if (is_sample_variant(read, n, element->get_position()))
        {
            element->set_device(PGM_DEVICE_INDEX::lookup_device(SAMPLE_PART_RECORD));
            element->set_user_display_name(SAMPLE_PART_NAME);
        }
    }
    return true;
}
