/*
 * Models a fault-injection node on the hub: it keeps a list of configuration bits that differ from
 * the golden image and derives from it the error registers and the critical system error. An
 * instruction acts through on_instruction, while data_register hands out the register it selects,
 * whose callback reads or changes the same kept words. A transfer runs through start_pr,
 * take_pr_unit and end_pr, and a decoded one edits the list through apply. The kept words sit in
 * the object until attach points m_kept at the state store; callbacks therefore go through m_kept.
 */
#include "sim_fiip_node.h"

#include "genutil.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Status bits of the partial-reconfiguration controller.
const uint32_t PR_DONE_BIT = 0x40, PR_ERROR_BIT = 0x80, CRC_ERROR_BIT = 0x100;
// Caps the transfer buffer at 16777216 words of 32 bits, 64 MiB; take_pr_unit answers further data
// with PR_ERROR instead of growing it.
const size_t MAX_TRANSFER_WORDS = size_t(1) << 24;

// Nothing else here refers to this object: its constructor does the registering at program start,
// so removing it as an unused variable drops the node type.
SIM_HUB_NODE_REGISTRATION registration("fiip", "the fault-injection IP: information, status, signature, logic test",
                                       &SIM_FIIP_NODE::create);

// A register that captures a value.
SIM_SHIFT_REGISTER captured(size_t length, std::function<uint64_t()> value)
{
    // The value is asked for at the capture, not when the register is built, so a callback that
    // reads m_kept sees the current words, also after attach has switched them to the store.
    return SIM_SHIFT_REGISTER(length, [length, value](SIM_BIT_BUFFER& bits) {
        sim_bits::from_value(bits.data(), 0, value(), unsigned(length));
    });
}

// A register whose update stores its bits.
SIM_SHIFT_REGISTER written(size_t length, std::function<void(uint32_t)> store)
{
    // A register wider than 32 bits hands on its low 32 bits and drops the rest.
    return SIM_SHIFT_REGISTER(length, {}, [length, store](const SIM_BIT_BUFFER& bits) {
        store(uint32_t(sim_bits::to_value(bits.data(), 0, unsigned(std::min<size_t>(length, 32)))));
    });
}

// Sets a field of a captured register, cut at the register's end.
void put(SIM_BIT_BUFFER& bits, size_t length, size_t first, uint64_t value, unsigned count)
{
    // This test has to precede the subtraction below, which would wrap for a field that starts
    // past the end. A 16-bit field at bit 62 of a 74-bit register is cut to 12 bits.
    if (first >= length)
        return;
    count = unsigned(std::min<size_t>(count, length - first));
    sim_bits::from_value(bits.data(), first, value, count);
}

// The lengths are unsigned, so an emr_length below 73 or 32 would wrap; create refuses those
// before the constructor gets here. The default of 67 gives 67 - 32 = 35 bits, just what the older
// layout fills (4 + 15 + 16).
unsigned entry_length(const SIM_FIIP_SETUP& setup)
{
    return setup.emr_type == 2 ? setup.emr_length - 73 : setup.emr_length - 32;
}

// A missing key passes and leaves the list empty. After a bad item the list still holds the ones
// before it, so the caller has to drop the setup, as create does.
bool read_upsets(const nlohmann::json& entry, const char* key, std::vector<uint32_t>& upsets, std::string& error)
{
    // Indexing a const JSON object with a key it lacks is undefined, so this test guards the
    // access below.
    if (!entry.contains(key))
        return true;
    const nlohmann::json& list = entry[key];
    // The cap matches the room in the kept words, so toggle_kept can't run out of places while it
    // enters the board file's upsets.
    if (!list.is_array() || list.size() > SIM_FIIP_NODE::MAX_UPSETS)
    {
        error = std::string("\"") + key + "\" must be a list of at most " + std::to_string(SIM_FIIP_NODE::MAX_UPSETS) +
                " \"frame:bit\" texts";
        return false;
    }
    for (const nlohmann::json& item : list)
    {
        uint32_t upset = 0;
        if (!item.is_string() || !SIM_FIIP_NODE::parse_upset(item.get<std::string>(), upset))
        {
            error = std::string("\"") + key + "\" holds " + item.dump() + ", not a \"frame:bit\" text";
            return false;
        }
        upsets.push_back(upset);
    }
    return true;
}

// Leaves the value untouched on failure. The limit is checked on the 64-bit number before the
// cast, so 4294967296 is refused rather than cut to 0.
bool read_field(const nlohmann::json& entry, const char* key, unsigned fallback, unsigned limit, unsigned& value,
                std::string& error)
{
    uint64_t number = 0;
    if (!sim_json_number(entry, key, fallback, number, error))
        return false;
    if (number > limit)
    {
        error = std::string("\"") + key + "\" must be at most " + std::to_string(limit);
        return false;
    }
    value = unsigned(number);
    return true;
}

// The frame layout of the designs pgmfile makes for the device: 1024 image
// bits and 8 phantom bits a frame, EDCRC frame f in bitstream frame f + 1,
// EDCRC bit 0 at bitstream bit 192 (older) or 32 (newer); one detection
// cycle of 3 s (newer), else 100 us for each of 1024 frames.
bool read_geometry(const nlohmann::json& entry, SIM_FIIP_SETUP& setup, std::string& error)
{
    SIM_FIIP_GEOMETRY& g = setup.geometry;
    // emr_type has to be read by now: it picks the layout and, with it, the defaults for the bit
    // offset and the detection time.
    g.newer = setup.emr_type == 2;
    unsigned detection_us = 0;
    if (!read_field(entry, "frame_bits", 1024, SIM_FIIP_NODE::MAX_BIT / 2, g.img_bit_size, error) ||
        !read_field(entry, "phantoms", 8, 64, g.phantoms, error) ||
        !read_field(entry, "bs_bit_offset", g.newer ? 32 : 192, 4096, g.bs_bit_offset, error) ||
        !read_field(entry, "bs_frame_offset", 1, 16, g.bs_frame_offset, error) ||
        !read_field(entry, "detection_us", g.newer ? 3000000 : 102400, 0xFFFFFFFF, detection_us, error))
        return false;
    // Rounds the header, offset and frame bits up to whole words and adds three words. With an
    // EDCRC size of 1032 bits at offset 192: 32 + 192 + 1032 = 1256, rounded up to 1280, plus 96
    // is 1376 bits, or 43 words. The geometry fields above must be set first, since the size comes
    // from them.
    const unsigned older_words = ((32 + g.bs_bit_offset + g.edcrc_bit_size() + 31) / 32 * 32 + 96) / 32;
    if (!read_field(entry, "frame_words", older_words, 4096, g.frame_words, error))
        return false;
    // The single limits can't catch these combinations: 32 image bits with 40 phantoms pass each
    // limit but give no frame.
    if (g.img_bit_size == 0 || g.frame_words < 10 || g.phantoms > g.img_bit_size)
        return error = "\"frame_bits\", \"phantoms\" and \"frame_words\" give no frame", false;
    setup.detection_us = detection_us;
    return true;
}

}  // namespace

// Returns null with the error text set when the entry can't be used; field errors get the node's
// number, counted from 1.
std::unique_ptr<SIM_HUB_NODE> SIM_FIIP_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = 14;
    identity.version = 1;
    unsigned ir_width = 8;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    SIM_FIIP_SETUP setup;
    unsigned info2 = 0;
    const nlohmann::json& entry = context.entry;
    // The chain stops at the first field that fails, so the error text is that field's.
    // read_geometry must stay behind emr_type, which it depends on.
    if (!read_field(entry, "ip_version", 3, 15, setup.ip_version, error) ||
        !read_field(entry, "pr_data_size", 32, 120, setup.pr_data_size, error) ||
        !read_field(entry, "emr_length", 67, 1023, setup.emr_length, error) ||
        !read_field(entry, "n", 1, 15, setup.n, error) || !read_field(entry, "state_size", 4, 7, setup.state_size, error) ||
        !read_field(entry, "info2", 0, 0xFFFFFFFF, info2, error) ||
        !read_field(entry, "system_error_after", 0, 1000000, setup.system_error_after, error) ||
        !read_field(entry, "emr_type", 0, 2, setup.emr_type, error) ||
        !read_upsets(entry, "upsets", setup.upsets, error) || !read_upsets(entry, "critical", setup.critical, error) ||
        !read_geometry(entry, setup, error))
    {
        error = "node " + std::to_string(context.index + 1) + ": " + error;
        return nullptr;
    }
    setup.info2 = info2;
    // A value that is no JSON boolean counts as false without an error; get<bool> would throw on
    // it, so the type is tested first.
    setup.system_error = entry.contains("system_error") && entry["system_error"].is_boolean() &&
                         entry["system_error"].get<bool>();
    setup.internal_scrubbing = entry.contains("internal_scrubbing") && entry["internal_scrubbing"].is_boolean() &&
                               entry["internal_scrubbing"].get<bool>();
    // Whole bytes are needed because info1 reports the unit size divided by 8, in four bits: 32
    // gives 4, the largest, 120, gives 15.
    if (ir_width < 8 || setup.pr_data_size % 8 != 0)
    {
        error = "node " + std::to_string(context.index + 1) +
                ": a fault-injection IP needs an \"ir_width\" of at least 8 and a \"pr_data_size\" of whole bytes";
        return nullptr;
    }
    // Leaves an array entry at least one bit long (74 - 73 or 33 - 32). The default length of 67
    // is too short for type 2, so such an entry must give its own.
    if (setup.emr_length < (setup.emr_type == 2 ? 74u : 33u))
    {
        error = "node " + std::to_string(context.index + 1) + ": an \"emr_length\" of at least " +
                (setup.emr_type == 2 ? "74" : "33") + " is needed for the error array of \"emr_type\" " +
                std::to_string(setup.emr_type);
        return nullptr;
    }
    return std::make_unique<SIM_FIIP_NODE>(identity, ir_width, setup);
}

// The register callbacks hold this object's address, so a node must stay where it was built; a
// copy's registers would still work on the first one's words.
SIM_FIIP_NODE::SIM_FIIP_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const SIM_FIIP_SETUP& setup)
    : SIM_HUB_NODE(identity, ir_width),
      m_setup(setup),
      m_kept(m_local),
      m_info1(captured(32, [this] { return info1(); })),
      m_info2(captured(32, [this] { return m_setup.info2; })),
      m_status(captured(setup.state_size + 10,
                        [this] {
                            // Bit 1 is Ready, bit 2 comes from the done_already switch, and bit 5
                            // asks for data while a transfer is requested and the node is ready.
                            // The flags of an ended transfer are held back during a request. With
                            // the default state_size of 4 the register has 14 bits, and those
                            // above bit 8 read zero.
                            return uint64_t(ready() ? 0x2 : 0) |
                                   (fault("done_already") ? 0x4 : 0) | (m_kept[PR_STATE] == PR_REQUESTED && ready() ? 0x20 : 0) |
                                   (m_kept[PR_STATE] == PR_REQUESTED ? 0 : m_kept[PR_FLAGS]);
                        })),
      m_secondary(captured(16,
                           [this] {
                               // The read is counted before system_error looks at the count, so
                               // with system_error_after at 3 the third read is the first to show
                               // bit 0 set.
                               ++m_kept[SECONDARY_READS];
                               return uint64_t(system_error() ? 1 : 0) | (m_kept[LOGIC_RESULT] ? 2 : 0) |
                                      (uint64_t(m_kept[LOGIC_PATTERN] & 0xFF) << 8);
                           })),
      m_pattern(written(8,
                        [this](uint32_t pattern) {
                            // The logic test passes with whatever pattern is written; the
                            // secondary status gives it back in bits 8 to 15.
                            m_kept[LOGIC_PATTERN] = pattern;
                            m_kept[LOGIC_RESULT] = 1;
                        })),
      m_signature_in(written(32, [this](uint32_t value) { m_kept[SIGNATURE] = value; })),
      m_signature_out(captured(32, [this] { return m_kept[SIGNATURE]; })),
      m_divisor(written(10, [this](uint32_t value) { m_kept[DIVISOR] = value; })),
      m_emr(setup.emr_length, [this](SIM_BIT_BUFFER& bits) { capture_emr(bits); }),
      m_array(entry_length(setup), [this](SIM_BIT_BUFFER& bits) { capture_array_entry(bits); }),
      m_pr_data(written(setup.pr_data_size, [this](uint32_t unit) { take_pr_unit(unit); })),
      m_encryption(written(setup.pr_data_size, [this](uint32_t) { ++m_kept[ENCRYPTION_WRITES]; }))
{
    // Gives the local words the board file's upsets too, so the node has its differences before
    // attach.
    set_golden_differences(m_local);
}

// The entries get time 0, which live_differences takes as found from the start. Since they are
// toggled in, an upset listed twice cancels out.
void SIM_FIIP_NODE::set_golden_differences(uint32_t* kept) const
{
    kept[UPSET_COUNT] = 0;
    for (uint32_t upset : m_setup.upsets)
        toggle_kept(kept, upset, 0);
}

// Removes the upset if it is in the list, else adds it with the given time. Returns false, with
// nothing changed, when it would have to be added to a full list; a removal works on a full list
// too.
bool SIM_FIIP_NODE::toggle_kept(uint32_t* kept, uint32_t upset, uint64_t now)
{
    // The count may come from the state store, so it is capped before it serves as an index.
    const uint32_t count = std::min<uint32_t>(kept[UPSET_COUNT], MAX_UPSETS);
    uint32_t* end = kept + UPSETS + count;
    uint32_t* found = std::find(kept + UPSETS, end, upset);
    if (found != end)
    {
        // The last entry fills the hole, so the list has no order and readers sort their copy. Its
        // time has to move along with it, or the detection delay would be reckoned from another
        // bit's change.
        const size_t at = size_t(found - (kept + UPSETS));
        *found = end[-1];
        kept[UPSET_TIMES + 2 * at] = kept[UPSET_TIMES + 2 * (count - 1)];
        kept[UPSET_TIMES + 2 * at + 1] = kept[UPSET_TIMES + 2 * (count - 1) + 1];
        kept[UPSET_COUNT] = count - 1;
        return true;
    }
    if (count >= MAX_UPSETS)
        return false;
    *end = upset;
    // The kept words have 32 bits, so a time takes two of them, low half first; live_differences
    // and change_time join them in that order.
    kept[UPSET_TIMES + 2 * count] = uint32_t(now);
    kept[UPSET_TIMES + 2 * count + 1] = uint32_t(now >> 32);
    kept[UPSET_COUNT] = count + 1;
    return true;
}

bool SIM_FIIP_NODE::parse_upset(const std::string& text, uint32_t& upset)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    uint64_t frame = 0, bit = 0;
    if (!sim_json_to_number(text.substr(0, colon), frame) || !sim_json_to_number(text.substr(colon + 1), bit) ||
        frame > MAX_FRAME || bit > MAX_BIT)
        return false;
    // The frame goes in the upper 16 bits: "3:5" becomes 0x00030005. Sorting such values therefore
    // groups them by frame, with the bits ascending, which errors() relies on.
    upset = uint32_t(frame << 16 | bit);
    return true;
}

// On false the list holds the items read before the bad one, so the result must be checked before
// the list is used.
bool SIM_FIIP_NODE::parse_upsets(const std::string& text, std::vector<uint32_t>& upsets)
{
    upsets.clear();
    // The loop also runs with start at the text's end, so an empty text and a trailing comma
    // ("3:5,") each give an empty item, which parse_upset refuses for want of a colon.
    for (size_t start = 0; start <= text.size();)
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        uint32_t upset = 0;
        if (!parse_upset(text.substr(start, comma - start), upset))
            return false;
        upsets.push_back(upset);
        start = comma + 1;
    }
    return true;
}

// A second call for the same bit turns it back. False means a place out of range or a full list.
bool SIM_FIIP_NODE::flip_bit(unsigned frame, unsigned bit)
{
    return frame <= MAX_FRAME && bit <= MAX_BIT && toggle_kept(m_kept, uint32_t(frame) << 16 | bit, changed_now());
}

std::vector<SIM_FAULT_SWITCH> SIM_FIIP_NODE::fault_switches() const
{
    const auto upset_list = [](const std::string& value) {
        std::vector<uint32_t> upsets;
        return parse_upsets(value, upsets);
    };
    const auto count = [](const std::string& value) {
        uint64_t number = 0;
        return sim_json_to_number(value, number);
    };
    return {{"flip_bit", "flips bits of the live configuration memory: frame:bit, several joined by \",\"",
             upset_list},
            {"array_gap", "the error array holds an empty slot before its first entry"},
            {"array_untyped", "the error array's entries carry no error type"},
            {"array_repeat", "the error array gives each entry twice"},
            {"emr_stuck", "the error-message register never updates (reads all zeros)"},
            {"ready_never", "Ready (status bit 1) never rises"},
            {"done_already", "Done (status bit 2) is set before any transfer"},
            {"crc_error_first", "the first N transfers end in a CRC error", count},
            {"pr_error", "every transfer ends in PR_ERROR"}};
}

// A bit in the list once is flipped, twice is golden again.
static void toggle(std::vector<uint32_t>& upsets, uint32_t upset)
{
    const auto found = std::find(upsets.begin(), upsets.end(), upset);
    if (found != upsets.end())
        upsets.erase(found);
    else
        upsets.push_back(upset);
}

// Takes the differing bits of one frame: the lowest, the next one and their number. The second
// counts only when there are exactly two, and must then be the higher one, as the distance is
// unsigned.
SIM_FIIP_ERROR SIM_FIIP_NODE::classify(unsigned frame, unsigned bit, unsigned second, unsigned count) const
{
    const unsigned distance = count == 2 ? second - bit : 0;
    if (m_setup.emr_type != 2)
    {
        if (count == 1)
            return {frame, bit, 1, 0};
        return distance == 1 ? SIM_FIIP_ERROR{frame, bit, 2, 0} : SIM_FIIP_ERROR{frame, 0, 3, 0};
    }
    // The newer layout tells the pairs apart by their distance: horizontal
    // (h type 2 next to each other, 3 at 97 bits) or vertical (v type 3 to
    // 6 at 31, 32, 96 and 128 bits); anything else is uncorrectable (v 7).
    if (count == 1)
        return {frame, bit, 1, 1};
    // Three or more bits go in as distance 0, which no pair can have, and so reach the default.
    // Bits 5 and 37 are 32 apart and give v type 4 at bit 5.
    switch (count == 2 ? distance : 0)
    {
    case 1:
        return {frame, bit, 2, 2};
    case 97:
        return {frame, bit, 3, 0};
    case 31:
        return {frame, bit, 1, 3};
    case 32:
        return {frame, bit, 1, 4};
    case 96:
        return {frame, bit, 1, 5};
    case 128:
        return {frame, bit, 1, 6};
    default:
        return {frame, 0, 0, 7};
    }
}

// Returns a sorted list, which the binary searches in apply and check_critical and the grouping in
// errors() need. With "found" set, kept changes younger than a detection cycle are left out;
// without it the list is the memory's present state.
std::vector<uint32_t> SIM_FIIP_NODE::live_differences(bool found) const
{
    std::vector<uint32_t> upsets;
    const uint64_t now = board_now();
    for (uint32_t i = 0; i < std::min<uint32_t>(m_kept[UPSET_COUNT], MAX_UPSETS); ++i)
    {
        // Time 0: there from the start. A clock behind the change is another
        // program's: found long ago.
        const uint64_t changed = m_kept[UPSET_TIMES + 2 * i] | uint64_t(m_kept[UPSET_TIMES + 2 * i + 1]) << 32;
        // With a detection time of 102400 us, a bit changed at 5000 is found from 107400 on. The
        // test for an earlier clock must precede the subtraction, which would wrap.
        if (!found || changed == 0 || now < changed || now - changed >= m_setup.detection_us)
            upsets.push_back(m_kept[UPSETS + i]);
    }
    // The board tool takes only a list it can read; one from a board file
    // that is none flips nothing.
    std::vector<uint32_t> flips;
    // The switch's flips carry no time, so they count as found at once. One that names a bit
    // already in the list takes it out again.
    if (const std::string* text = fault("flip_bit"); text != nullptr && parse_upsets(*text, flips))
        for (uint32_t upset : flips)
            toggle(upsets, upset);
    std::sort(upsets.begin(), upsets.end());
    return upsets;
}

// Gives one error for each frame with found differences, in ascending frame order. 0x30005 and
// 0x30006 together make one adjacent pair in frame 3 at bit 5, type 2.
std::vector<SIM_FIIP_ERROR> SIM_FIIP_NODE::errors() const
{
    const std::vector<uint32_t> upsets = live_differences(true);
    std::vector<SIM_FIIP_ERROR> found;
    for (size_t i = 0; i < upsets.size();)
    {
        size_t next = i;
        while (next < upsets.size() && upsets[next] >> 16 == upsets[i] >> 16)
            ++next;
        found.push_back(classify(upsets[i] >> 16, upsets[i] & 0xFFFF, next - i == 2 ? (upsets[i + 1] & 0xFFFF) : 0,
                                 unsigned(next - i)));
        i = next;
    }
    return found;
}

// Where an error's fields sit in a register or an array entry.
struct SIM_FIIP_FIELDS
{
    // Each number is a first bit, except h_type_bits, which is a width. Position 0 can mark a
    // missing v_type because the h_type lies at the low end in both layouts.
    unsigned h_type, h_type_bits, bit, frame, v_type;  // v_type 0: none
};

static void put_error(SIM_BIT_BUFFER& bits, size_t length, const SIM_FIIP_FIELDS& at, const SIM_FIIP_ERROR& error)
{
    put(bits, length, at.h_type, error.h_type, at.h_type_bits);
    put(bits, length, at.bit, error.bit, 15);
    put(bits, length, at.frame, error.frame, 16);
    if (at.v_type != 0)
        put(bits, length, at.v_type, error.v_type, 3);
}

// The older layout is one for the register and an entry.
static const SIM_FIIP_FIELDS OLDER_LAYOUT = {0, 4, 4, 19, 0};
// The frame ends at bit 78, so put cuts it in a register shorter than that.
static const SIM_FIIP_FIELDS NEWER_REGISTER = {2, 3, 5, 62, 52};
// The frame ends at bit 46, so an entry holds it whole from an emr_length of 119 on (119 - 73 =
// 46).
static const SIM_FIIP_FIELDS NEWER_ENTRY = {2, 3, 5, 30, 20};

void SIM_FIIP_NODE::capture_emr(SIM_BIT_BUFFER& bits) const
{
    const std::vector<SIM_FIIP_ERROR> found = errors();
    // Without an error the capture gets no fields at all, and the emr_stuck switch makes a
    // register with errors look the same.
    if (found.empty() || fault("emr_stuck"))
        return;
    // The register holds the error the detection found last: the frame
    // changed most recently (of equal times, the lowest frame).
    const SIM_FIIP_ERROR* latest = &found.front();
    // Only a later time replaces the choice, and the errors come in frame order, so the lowest
    // frame wins a tie.
    uint64_t latest_time = change_time(latest->frame);
    for (const SIM_FIIP_ERROR& error : found)
        if (change_time(error.frame) > latest_time)
            latest = &error, latest_time = change_time(error.frame);
    put_error(bits, m_setup.emr_length, m_setup.emr_type == 2 ? NEWER_REGISTER : OLDER_LAYOUT, *latest);
}

// Gives 0 for a frame whose bits were there from the start or come from the flip_bit switch alone;
// such a frame yields to one changed while the board ran.
uint64_t SIM_FIIP_NODE::change_time(unsigned frame) const
{
    uint64_t latest = 0;
    for (uint32_t i = 0; i < std::min<uint32_t>(m_kept[UPSET_COUNT], MAX_UPSETS); ++i)
        if (m_kept[UPSETS + i] >> 16 == frame)
            latest = std::max(latest, m_kept[UPSET_TIMES + 2 * i] | uint64_t(m_kept[UPSET_TIMES + 2 * i + 1]) << 32);
    return latest;
}

// Each capture gives the next slot, and selecting the instruction again starts over at slot 0. The
// errors are worked out anew each time, so a change between two captures can shift the slots that
// follow.
void SIM_FIIP_NODE::capture_array_entry(SIM_BIT_BUFFER& bits)
{
    std::vector<SIM_FIIP_ERROR> found = errors();
    // The switches build on each other in this order: errors A and B with the gap and the repeat
    // set read as gap, gap, A, A, B, B.
    if (!found.empty() && fault("array_gap"))
        found.insert(found.begin(), SIM_FIIP_ERROR());
    if (fault("array_untyped"))
        for (SIM_FIIP_ERROR& error : found)
            error.h_type = 0;
    // Runs from the end so that an insertion doesn't move the entries still to be doubled.
    if (fault("array_repeat"))
        for (size_t i = found.size(); i-- > 0;)
            found.insert(found.begin() + long(i), found[i]);
    // The slot counts on past the last error too; captures there get no fields.
    const uint32_t slot = m_kept[ARRAY_SLOT]++;
    if (slot < found.size())
        put_error(bits, entry_length(m_setup), m_setup.emr_type == 2 ? NEWER_ENTRY : OLDER_LAYOUT, found[slot]);
}

void SIM_FIIP_NODE::scrub_correctable()
{
    // Flipping each differing bit of the frame again in the kept list makes
    // the frame golden, whether the board or the flip_bit switch flipped it.
    const std::vector<uint32_t> differences = live_differences(false);
    // Both lists are taken before the first toggle, so the changes made here don't disturb the
    // loop. The differences include bits not yet found, so a frame being corrected loses those as
    // well.
    for (const SIM_FIIP_ERROR& error : errors())
    {
        if (error.h_type == 0 || error.h_type == 3 || error.v_type == 7)
            continue;
        for (uint32_t upset : differences)
            if (upset >> 16 == error.frame)
                toggle_kept(m_kept, upset, 0);
    }
}

// The defaults give 3 | 4 << 4 | 67 << 8 | 1 << 18 | 4 << 22 = 0x01044343. The limits in create
// keep the values within their fields, so the masks cut nothing.
uint32_t SIM_FIIP_NODE::info1() const
{
    return (m_setup.ip_version & 0xF) | ((m_setup.pr_data_size / 8) & 0xF) << 4 | (m_setup.emr_length & 0x3FF) << 8 |
           (m_setup.n & 0xF) << 18 | (m_setup.state_size & 0x7) << 22;
}

// A board setting, a latched critical upset or enough reads of the secondary status raise it; a
// system reset can take back only the second.
bool SIM_FIIP_NODE::system_error() const
{
    return m_setup.system_error || m_kept[CRITICAL_RAISED] ||
           (m_setup.system_error_after != 0 && m_kept[SECONDARY_READS] >= m_setup.system_error_after);
}

void SIM_FIIP_NODE::on_instruction(uint64_t instruction)
{
    switch (instruction)
    {
    case SYSTEM_RESET:
        // Ready stays low from here until IDLE is selected.
        m_kept[RESET_ASSERTED] = 1;
        m_kept[CRITICAL_RAISED] = 0;
        check_critical();  // a reset clears the system error only once the bits are golden again
        break;
    case START_PR:
    case START_PR_SCRUB:
    case START_SILENT_PR:
        start_pr();
        break;
    case END_PR_DATA:
        end_pr();
        break;
    case FINISH_PR:
        // After an ended transfer its flags stay readable; finishing at any other time leaves
        // PR_ERROR.
        if (m_kept[PR_STATE] != PR_ENDED)
            m_kept[PR_FLAGS] = PR_ERROR_BIT;
        m_kept[PR_STATE] = PR_IDLE;
        break;
    case IDLE:
        m_kept[RESET_ASSERTED] = 0;
        break;
    case CLEAR_EMR:
        ++m_kept[CLEAR_EMR_COUNT];
        if (m_setup.internal_scrubbing)
            scrub_correctable();
        break;
    case CLEAR_EMR_ARRAY:
        ++m_kept[CLEAR_ARRAY_COUNT];
        if (m_setup.internal_scrubbing)
            scrub_correctable();
        break;
    case CLEAR_EMR_DONE:
        ++m_kept[CLEAR_DONE_COUNT];
        break;
    case READ_EMR_ARRAY:
        m_kept[ARRAY_SLOT] = 0;
        break;
    default:
        break;
    }
}

// Null means that the instruction has no register of its own here; it may still have acted through
// on_instruction.
SIM_DATA_REGISTER* SIM_FIIP_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case READ_INFO1:
        return &m_info1;
    case READ_INFO2:
        return &m_info2;
    case READ_STATUS:
        return &m_status;
    case READ_SECONDARY_STATUS:
        return &m_secondary;
    case WRITE_LOGIC_PATTERN:
        return &m_pattern;
    case WRITE_SIGNATURE:
        return &m_signature_in;
    case READ_SIGNATURE:
        return &m_signature_out;
    case WRITE_EDCRC_DIVISOR:
        return &m_divisor;
    case READ_EMR:
        return &m_emr;
    case READ_EMR_ARRAY:
        return &m_array;
    case PR_DATA:
        return &m_pr_data;
    case WRITE_ENCRYPTION_INFO:
        return &m_encryption;
    default:
        return nullptr;
    }
}

// From here on the node works on the store's words and clock and keeps pointers to both, so the
// store must outlive it. On failure it stays with its local words.
bool SIM_FIIP_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // A region prepared here starts as the local words did: zeros, then the board file's upsets.
    uint8_t* region = store.region(prefix, sizeof(m_local), [this](uint8_t* data, size_t bytes) {
        std::fill(data, data + bytes, 0);
        set_golden_differences(reinterpret_cast<uint32_t*>(data));
    });
    if (!region)
        return false;
    m_kept = reinterpret_cast<uint32_t*>(region);
    m_clock = &store.clock();
    m_clock->keep_gap_at_least(m_setup.detection_us);
    return true;
}

// Upset times are board time, so an upset made by one program is found by
// the next once its detection cycle has passed.
uint64_t SIM_FIIP_NODE::board_now() const
{
    return m_clock != nullptr ? m_clock->now_us() : gen_get_tick_count_us();
}

void SIM_FIIP_NODE::on_reset()
{
    // The counts of transfers, clears, secondary reads and encryption writes aren't in this list,
    // so they survive the reset.
    for (unsigned place : {SIGNATURE, DIVISOR, LOGIC_PATTERN, LOGIC_RESULT, RESET_ASSERTED, ARRAY_SLOT, PR_STATE,
                           PR_FLAGS, CRITICAL_RAISED})
        m_kept[place] = 0;
    // The fill clears the upsets and their times, and the call after it sets the count, so the
    // list is back to the board file's.
    std::fill(m_kept + UPSETS, m_kept + KEPT_COUNT, 0);
    set_golden_differences(m_kept);
}

void SIM_FIIP_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", m_kept[SIGNATURE]);
    lines.emplace_back("signature", text);
    lines.emplace_back("edcrc divisor", std::to_string(m_kept[DIVISOR]));
    lines.emplace_back("logic pattern", std::to_string(m_kept[LOGIC_PATTERN]));
    lines.emplace_back("system reset", m_kept[RESET_ASSERTED] ? "asserted" : "released");
    lines.emplace_back("encryption info writes", std::to_string(m_kept[ENCRYPTION_WRITES]));
    lines.emplace_back("pr transfers (ended, written)",
                       std::to_string(m_kept[PR_ATTEMPTS]) + " " + std::to_string(m_kept[PR_TRANSFERS]));
    // Counts changes not yet found too, so it can be above zero while the errors line still says
    // none.
    lines.emplace_back("differences (frame:bit)", std::to_string(live_differences(false).size()));
    lines.emplace_back("clears (32 247 239)", std::to_string(m_kept[CLEAR_EMR_COUNT]) + " " +
                                                  std::to_string(m_kept[CLEAR_ARRAY_COUNT]) + " " +
                                                  std::to_string(m_kept[CLEAR_DONE_COUNT]));
    std::string upsets;
    for (const SIM_FIIP_ERROR& error : errors())
    {
        // The longest text is 33 characters plus 11 for the v type, 45 with the end mark, so it
        // fits.
        char item[48];
        std::snprintf(item, sizeof(item), "%s%u:%u/%u", upsets.empty() ? "" : " ", error.frame, error.bit, error.h_type);
        if (m_setup.emr_type == 2)
            std::snprintf(item + std::strlen(item), sizeof(item) - std::strlen(item), ",%u", error.v_type);
        upsets += item;
    }
    lines.emplace_back("errors (frame:bit/type)", upsets.empty() ? "none" : upsets);
}

bool SIM_FIIP_NODE::ready() const
{
    return !m_kept[RESET_ASSERTED] && !fault("ready_never");
}

// Never gives 0, which would mark a fresh change as there from the start and have it found without
// the detection delay.
uint64_t SIM_FIIP_NODE::changed_now() const
{
    return std::max<uint64_t>(board_now(), 1);
}

// A bit is golden 0 when there is no configured image or its place lies past the image's end.
// Within a byte the lowest bit comes first.
bool SIM_FIIP_NODE::golden_bit(unsigned frame, unsigned bit) const
{
    uint64_t bits = 0;
    const uint8_t* image = configured_image(bits);
    const uint64_t at = m_setup.geometry.image_bit(frame, bit);
    return image != nullptr && at < bits && (image[at / 8] >> (at % 8) & 1);
}

// Drops the words and flags of an earlier transfer, so one that was given up leaves nothing
// behind.
void SIM_FIIP_NODE::start_pr()
{
    m_kept[PR_STATE] = PR_REQUESTED;
    m_kept[PR_FLAGS] = 0;
    m_transfer.clear();
    m_units = 0;
}

void SIM_FIIP_NODE::take_pr_unit(uint32_t unit)
{
    if (m_kept[PR_STATE] != PR_REQUESTED)
    {
        m_kept[PR_FLAGS] |= PR_ERROR_BIT;  // data outside a request
        return;
    }
    // Words arrive least significant part first, in units of pr_data_size
    // bits (a unit wider than a word gives one word, its low 32 bits); the
    // controller's buffer holds a whole device's scrub, no more.
    const unsigned per_word = std::max(1u, 32 / m_setup.pr_data_size);
    if (m_transfer.size() >= MAX_TRANSFER_WORDS)
    {
        m_kept[PR_FLAGS] |= PR_ERROR_BIT;
        m_kept[PR_STATE] = PR_IDLE;
        m_transfer.clear();
        return;
    }
    // With 8-bit units four make a word: 0x11, 0x22, 0x33 and 0x44 give 0x44332211. The first unit
    // of a word has to push it before the unit is merged in.
    if (m_units % per_word == 0)
        m_transfer.push_back(0);
    m_transfer.back() |= unit << (m_units % per_word * m_setup.pr_data_size);
    ++m_units;
}

// Settles a transfer's outcome and changes the memory only if it is a success. PR_ATTEMPTS counts
// the requested transfers that ended, PR_TRANSFERS those that were written.
void SIM_FIIP_NODE::end_pr()
{
    if (m_kept[PR_STATE] != PR_REQUESTED)
    {
        m_kept[PR_FLAGS] = PR_ERROR_BIT;
        m_kept[PR_STATE] = PR_ENDED;
        return;
    }
    ++m_kept[PR_ATTEMPTS];
    // A switch text that is no number counts as 1. With 2 the first two transfers fail and the
    // third gets its decoded outcome.
    uint64_t crc_errors = 0;
    const std::string* first = fault("crc_error_first");
    if (first != nullptr && !sim_json_to_number(*first, crc_errors))
        crc_errors = 1;
    if (crc_errors != m_kept[CRC_SWITCH_VALUE])
        m_kept[CRC_ERRORS_GIVEN] = 0;  // a new count starts over
    m_kept[CRC_SWITCH_VALUE] = uint32_t(crc_errors);
    SIM_FIIP_PR_RESULT result = SIM_FIIP_PR_CONTROLLER(m_setup.geometry).decode(m_transfer);
    // Five 8-bit units open two words, 64 bits against the 40 sent, so the transfer is refused.
    if (m_transfer.size() * 32 != uint64_t(m_units) * m_setup.pr_data_size)
        result.outcome = SIM_FIIP_PR_RESULT::PR_ERROR;  // a word left half sent
    // The pr_error switch goes first and uses up none of the CRC errors still to be given.
    if (fault("pr_error"))
        result.outcome = SIM_FIIP_PR_RESULT::PR_ERROR;
    else if (m_kept[CRC_ERRORS_GIVEN] < crc_errors)
    {
        ++m_kept[CRC_ERRORS_GIVEN];
        result.outcome = SIM_FIIP_PR_RESULT::CRC_ERROR;
    }
    m_kept[PR_STATE] = PR_ENDED;
    m_transfer.clear();
    m_units = 0;
    if (result.outcome == SIM_FIIP_PR_RESULT::PR_ERROR)
    {
        m_kept[PR_FLAGS] = PR_ERROR_BIT;
        return;
    }
    if (result.outcome == SIM_FIIP_PR_RESULT::CRC_ERROR)
    {
        // A CRC error also sets Done, so a reader has to look at both bits; none of the writes is
        // applied.
        m_kept[PR_FLAGS] = PR_DONE_BIT | CRC_ERROR_BIT;
        return;
    }
    const uint64_t now = changed_now();
    // The list has to be emptied before the writes, which then add back what differs in the new
    // content.
    if (result.whole_device)
        m_kept[UPSET_COUNT] = 0;
    for (const SIM_FIIP_FRAME_WRITE& write : result.writes)
        apply(write, now);
    ++m_kept[PR_TRANSFERS];
    m_kept[PR_FLAGS] = PR_DONE_BIT;
    // Has to follow the writes, as it judges the list they leave.
    check_critical();
}

// Brings one frame write into the kept list, either as flips of single bits or as the frame's new
// content. The bits must be below the EDCRC frame size, since they index the vector unchecked.
void SIM_FIIP_NODE::apply(const SIM_FIIP_FRAME_WRITE& write, uint64_t now)
{
    const uint32_t frame = uint32_t(write.frame) << 16;
    if (write.flip)
    {
        for (unsigned bit : write.bits)
            toggle_kept(m_kept, frame | bit, now);
        return;
    }
    // The frame takes the data as its content: the kept differences become
    // the content's differences from the golden frame, less what the
    // flip_bit switch flips on top of them.
    std::vector<bool> live(m_setup.geometry.edcrc_bit_size(), false);
    for (unsigned bit : write.bits)
        live[bit] = true;
    // Turns content into differences: a 0 written where the golden bit is 1 becomes true. Phantom
    // bits never count as differing.
    for (unsigned bit = 0; bit < live.size(); ++bit)
        live[bit] = live[bit] != golden_bit(write.frame, bit) && !m_setup.geometry.phantom(bit);
    const std::vector<uint32_t> now_live = live_differences(false);
    for (unsigned bit = 0; bit < live.size(); ++bit)
    {
        // Only a mismatch is toggled, so a bit that differed before and still does keeps its old
        // time and isn't detected anew. One the switch flips is entered or removed so that the sum
        // matches the content.
        const bool differs = std::binary_search(now_live.begin(), now_live.end(), frame | bit);
        if (differs != live[bit])
            toggle_kept(m_kept, frame | bit, now);
    }
}

// Only ever raises the flag: a critical bit that is golden again leaves it set until a reset
// clears it.
void SIM_FIIP_NODE::check_critical()
{
    const std::vector<uint32_t> live = live_differences(false);
    for (uint32_t bit : m_setup.critical)
        if (std::binary_search(live.begin(), live.end(), bit))
            m_kept[CRITICAL_RAISED] = 1;
}
