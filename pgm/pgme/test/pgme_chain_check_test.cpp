// Device legality per programming mode and the chain check, as tables.
#include "pgme_programmer.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The check is not fatal: a misspelled name is reported with its text, and the null pointer then
// goes on to the caller.
const PGM_DEVICE* device(const char* name)
{
    const PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(std::string(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Devices of the database by family: ZS16 serial configuration device (10),
// ZM1C4 (22), ZM2P32 (23), CFI_128Mb (37), ZB3032A (38), ZB7064A (39),
// ZB7256B (41), ZB7512S (42), ZBV240 (44), ZSD8G (51), ZSL570 (63), ZT16
// (64), ZQ02SA flash FPGA (67), ZD5A20 an SRAM FPGA (19, passive serial,
// key files), GENERIC (68).
struct LEGAL_CASE
{
    PGM_PROGRAMMING_MODE mode;
    const char* device;
    // Accepted with or without the leading dot; the table has both ".rbf" and "rbf" for the same
    // result.
    const char* extension;
    // Matters for ZS16 in JTAG mode with no file: refused when set, legal with a smaller mask when
    // clear.
    bool refuse_fileless;
    // Narrows ZQ02SA with a .pof from 0xCF to 0x1, the mask that the same device gets for a .sof.
    bool sram_quenby;
    bool legal;
    // Operations the device may be asked for in this mode, one bit each. For a refused case the 0
    // is not compared.
    unsigned mask;
};

TEST(PgmeChainCheck, DeviceLegalityByModeFamilyAndFile)
{
    // ZS16 in JTAG mode shows how the inputs combine. A .jic gives 0x8F, and a .pof is refused
    // even when a missing file would be allowed. With no file and refuse_fileless clear the mask
    // is 0x8C, which is 0x8F without bits 0x1 and 0x2. GENERIC in JTAG is legal with mask 0, which
    // differs from a refusal: it may stand in the chain but take no operation.
    const LEGAL_CASE cases[] = {
        // passive serial
        {PGM_PASSIVE_SERIAL, "ZD5A20", "", true, false, true, 0x1},
        {PGM_PASSIVE_SERIAL, "ZM2P32", ".rbf", true, false, true, 0x1},
        {PGM_PASSIVE_SERIAL, "ZM2P32", "rbf", true, false, true, 0x1},
        {PGM_PASSIVE_SERIAL, "ZM2P32", ".sof", true, false, false, 0},
        // in socket
        {PGM_IN_SOCKET, "ZS16", "", true, false, true, 0x8F},
        {PGM_IN_SOCKET, "ZM1C4", "", true, false, true, 0x8F},
        {PGM_IN_SOCKET, "ZT16", "", true, false, true, 0x8F},
        {PGM_IN_SOCKET, "ZSD8G", "", true, false, true, 0x8F},
        {PGM_IN_SOCKET, "ZB3032A", "", true, false, true, 0xBF},
        {PGM_IN_SOCKET, "ZB7256B", "", true, false, true, 0xBF},
        {PGM_IN_SOCKET, "ZB7064A", "", true, false, true, 0x17},
        {PGM_IN_SOCKET, "ZB7512S", "", true, false, true, 0x17},
        {PGM_IN_SOCKET, "ZD5A20", "", true, false, false, 0},
        {PGM_IN_SOCKET, "GENERIC", "", true, false, false, 0},
        // JTAG
        {PGM_JTAG, "ZQ02SA", ".sof", true, false, true, 0x1},
        {PGM_JTAG, "ZQ02SA", "jic", true, false, true, 0x1},
        {PGM_JTAG, "ZQ02SA", ".ekp", true, false, true, 0x1},
        {PGM_JTAG, "ZQ02SA", ".pof", true, false, true, 0xCF},
        {PGM_JTAG, "ZQ02SA", ".pof", true, true, true, 0x1},
        {PGM_JTAG, "ZD5A20", ".sof", true, false, true, 0x1},
        {PGM_JTAG, "ZS16", ".jic", true, false, true, 0x8F},
        {PGM_JTAG, "ZS16", "", false, false, true, 0x8C},
        {PGM_JTAG, "ZS16", "", true, false, false, 0},
        {PGM_JTAG, "ZS16", ".pof", false, false, false, 0},
        {PGM_JTAG, "ZSD8G", ".jic", true, false, true, 0x8F},
        {PGM_JTAG, "ZM1C4", ".pof", true, false, true, 0x8F},
        {PGM_JTAG, "CFI_128Mb", "", true, false, true, 0x8F},
        {PGM_JTAG, "ZT16", "", true, false, true, 0x8F},
        {PGM_JTAG, "ZB3032A", "", true, false, true, 0xBF},
        {PGM_JTAG, "ZB7064A", "", true, false, true, 0x17},
        {PGM_JTAG, "ZB7256B", "", true, false, true, 0xFF},
        {PGM_JTAG, "ZBV240", "", true, false, true, 0xDF},
        {PGM_JTAG, "ZSL570", "", true, false, true, 0xDF},
        {PGM_JTAG, "GENERIC", "", true, false, true, 0},  // bypassed
        // active serial
        {PGM_ACTIVE_SERIAL, "ZS16", "", true, false, true, 0x8F},
        {PGM_ACTIVE_SERIAL, "ZD5A20", "", true, false, false, 0},
        {PGM_ACTIVE_SERIAL, "ZM1C4", "", true, false, false, 0},
    };
    for (const LEGAL_CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " mode " + std::to_string(c.mode) + " " + c.extension);
        // A start value that no row of the table expects, so a mask left unwritten can be told
        // from one written as 0.
        unsigned mask = 0xDEAD;
        EXPECT_EQ(PGME_PROGRAMMER::device_is_legal(c.mode, device(c.device), &mask, c.extension, c.refuse_fileless,
                                                   c.sram_quenby),
                  c.legal);
        EXPECT_EQ(mask, c.legal ? c.mask : 0xDEADu);  // a refusal leaves the mask alone
    }
}

TEST(PgmeChainCheck, LegalityRefusesNullArgumentsAndUnknownModes)
{
    unsigned mask = 0;
    // Each call breaks one precondition and leaves the other arguments valid. The string is the
    // text that the internal error must carry.
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
        {[&] { PGME_PROGRAMMER::device_is_legal(PGM_JTAG, nullptr, &mask, "", true, false); }, "device != NULL"},
        {[&] { PGME_PROGRAMMER::device_is_legal(PGM_JTAG, device("ZS16"), nullptr, "", true, false); },
         "legal_mask != NULL"},
        {[&] { PGME_PROGRAMMER::device_is_legal(PGM_MODE_NOT_GIVEN, device("ZS16"), &mask, "", true, false); },
         "Unsupported mode"},
    };
    for (const auto& [call, condition] : calls)
    {
        MSG_CAPTURE capture;
        // msg_run_guarded() returns false when an internal error ends the call, which lets the
        // test go on to the next entry.
        EXPECT_FALSE(msg_run_guarded(call));
        const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, condition);
    }
}

// A single element with an operation mask, and whether check_chain() accepts it in the given mode.
struct FIT_CASE
{
    PGM_PROGRAMMING_MODE mode;
    const char* device;
    unsigned mask;
    bool fits;
};

TEST(PgmeChainCheck, ElementsFitTheirModeByFamilyAndOperations)
{
    // The mask counts as a combination, not bit by bit. ZB3032A takes 0x48 and 0x208 but not 0x9,
    // so bit 0x8 may go with 0x40 or 0x200 but not with 0x1. ZS16 in active serial takes 0x3 but
    // not 0xB, where 0x8 is added, and in socket it takes 0x8 alone. The mode matters as well: 0x3
    // on ZD5A20 fits passive serial and is refused in JTAG.
    const FIT_CASE cases[] = {
        // SRAM FPGAs: program only, in JTAG and passive serial
        {PGM_JTAG, "ZD5A20", 0x1, true},
        {PGM_JTAG, "ZD5A20", 0x0, true},
        {PGM_JTAG, "ZD5A20", 0x3, false},
        {PGM_PASSIVE_SERIAL, "ZD5A20", 0x3, true},
        {PGM_IN_SOCKET, "ZD5A20", 0x1, false},
        // key-file devices: blank-check or examine alone only in JTAG
        {PGM_JTAG, "ZD5A20", 0x8, true},
        {PGM_PASSIVE_SERIAL, "ZD5A20", 0x4, false},
        // CPLD and configuration-device families
        {PGM_JTAG, "ZB3032A", 0x48, true},
        {PGM_JTAG, "ZB3032A", 0x9, false},
        {PGM_JTAG, "ZB3032A", 0x208, true},
        {PGM_IN_SOCKET, "ZT16", 0x8F & ~0x8u, true},
        {PGM_PASSIVE_SERIAL, "ZT16", 0x1, false},
        {PGM_ACTIVE_SERIAL, "ZM1C4", 0x1, false},
        // serial configuration devices
        {PGM_ACTIVE_SERIAL, "ZS16", 0x3, true},
        {PGM_ACTIVE_SERIAL, "ZS16", 0xB, false},
        {PGM_IN_SOCKET, "ZS16", 0x8, true},
        {PGM_PASSIVE_SERIAL, "ZS16", 0x1, false},
        {PGM_JTAG, "ZS16", 0x1, false},  // no loader image
        // flash FPGA without a file of its own
        {PGM_JTAG, "ZQ02SA", 0x40, true},
        {PGM_JTAG, "ZQ02SA", 0x0, true},
        {PGM_JTAG, "ZQ02SA", 0x10, false},
        {PGM_PASSIVE_SERIAL, "ZQ02SA", 0x10, true},
        {PGM_IN_SOCKET, "ZQ02SA", 0x1, false},
        // everything else: bypassed only
        {PGM_JTAG, "GENERIC", 0x0, true},
        {PGM_JTAG, "GENERIC", 0x1, false},
        {PGM_JTAG, "CFI_128Mb", 0x0, true},
    };
    for (const FIT_CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " mode " + std::to_string(c.mode) + " mask " + std::to_string(c.mask));
        PGM_CHAIN_ELEMENT element(device(c.device));
        // The element has no file name, so the verdict rests on the device, the mask and the mode.
        // That is why ZS16 is refused in JTAG here although the legality table accepts it with a
        // .jic.
        element.set_operation_mask(c.mask);
        std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
        // An engine with no hardware selected is enough, since the check works on the chain alone.
        PGME_PROGRAMMER engine;
        EXPECT_EQ(engine.check_chain(c.mode, &chain), c.fits);
    }
}

TEST(PgmeChainCheck, PositionsAreWrittenUpToTheRefusedElement)
{
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    // The third element is the one that doesn't fit, as 0x3 on ZD5A20 is refused in JTAG. The
    // fourth repeats the second, which fits, so if it is left untouched the reason is the stop
    // before it and not its own mask.
    const std::pair<const char*, unsigned> parts[] = {
        {"GENERIC", 0}, {"ZB3032A", 0x1}, {"ZD5A20", 0x3}, {"ZB3032A", 0x1}};
    for (const auto& [name, mask] : parts)
    {
        owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(device(name)));
        owned.back()->set_operation_mask(mask);
        // A position that can't occur in a chain of four, so that an element the check did not
        // reach still shows it.
        owned.back()->set_position(77);
        chain.push_back(owned.back().get());
    }
    PGME_PROGRAMMER engine;
    // The closing "Illegal device chain" is a debug message and is recorded because the capture
    // asks for those too.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_FALSE(engine.check_chain(PGM_JTAG, &chain));
    EXPECT_EQ(chain[0]->get_position(), 0u);
    EXPECT_EQ(chain[1]->get_position(), 1u);
    // The refused element has its position already, so the number is written before the fit is
    // judged. The position counts from zero and the message from one, hence "device index 3" for
    // position 2.
    EXPECT_EQ(chain[2]->get_position(), 2u);
    EXPECT_EQ(chain[3]->get_position(), 77u);
    // The refusal says which element did not fit.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Programming error: device ZD5A20 at device index 3 can't take the requested "
                                       "operations in JTAG programming mode"});
    EXPECT_EQ(capture.texts(MSG_KIND_DEBUG), std::vector<std::string>{"Illegal device chain"});

    std::vector<PGM_CHAIN_ELEMENT*> empty;
    // A chain with no elements fits, as there is nothing to refuse; callers that need a device
    // must check for one themselves.
    EXPECT_TRUE(engine.check_chain(PGM_JTAG, &empty));
}

}  // namespace
