// JTAG-server client: the download cables, their JTAG chains and the devices
// opened on them (prefixes vji_ and VJI_).
//
// Here the server is the simulator: each cable of the hardware list is a
// simulated board (sim/devices), and every scan goes through the board's TAP
// state machine. The hardware list is the environment variable
// ZENTREL_SIM_BOARDS, else the setting ZENTREL_SIM_BOARDS, else the built-in
// board "sample": entries separated by ':', each a built-in board name or a
// board file. A board keeps its state (device memories, TAP state, what the
// server learned of the chain, cable parameters) in its state folder,
// ZENTREL_SIM_STATE/<board> (default $XDG_STATE_HOME/zentrel/sim/<board>),
// so a device programmed by one program run is found so by the next.
//
// Every call returns a VJI_ERROR, 0 (VJI_NO_ERROR) on success. Time-outs are
// milliseconds, waits microseconds. Bit buffers hold bit i in bit (i mod 8)
// of byte (i / 8); bit 0 is the first bit on the wire.
//
// Locks. The chain lock (vji_lock_chain) and the device lock (vji_lock) are
// one lock of the board, real between processes (a file lock the kernel drops
// when its holder dies) and shared by all of a process's handles on that
// cable, like one client connection of the server. A process holds the board
// while it holds any of them; scans need it held (else VJI_NOT_LOCKED). A wait
// for another process polls until the caller's time-out; on the virtual clock
// the time-out passes in virtual time.
//
// Queue. While a device is locked with pack style 1 (stream), scans that
// read nothing, waits, idle clocks and resets are queued, as are data scans
// flagged VJI_DR_DEFER and repeated scans; with pack style 2 (all) every scan
// is queued. Queued work runs at vji_flush, at vji_unlock and before any call
// that must run at once; captured data of queued scans is valid only then.
// With pack style 0 everything runs before the call returns, as do scans
// that read data under style 1. Errors of queued work come back from the
// call that ran it.
//
// Device handles (vji_open_device) scan one device (or, in the _multiple
// forms, several devices) of the chain: the client shifts BYPASS into the
// other devices' instruction registers and one bypass bit for each of them
// through the data register, and reloads the instructions first when
// another handle or a whole-chain scan has changed them. A device opened
// with claims may load only the claimed instructions (and BYPASS); one
// opened without claims may load any. Claims of type 0 reserve instruction
// values: another process that opens the same device with a claim of the
// same value is refused (VJI_DEVICE_IN_USE, vji_get_error_info() names the
// holder). Whole-chain handles (vji_open_entire_device_chain) scan the chain
// as it is, with no padding.
//
// The simulated cable moves the virtual clock (platform/genutil) by the time
// its clocks take at the cable's TCK frequency, and vji_delay sleeps through
// it, so waits that count seconds see time pass as they would on hardware.
//
// Calls are safe from several threads; a process's calls run one at a time.
#pragma once

#include <cstdint>

typedef unsigned VJI_ERROR;

enum : unsigned
{
    VJI_NO_ERROR = 0,
    VJI_MULTIPLE_HARDWARE = 1,         // vji_find_hardware: more than one cable matches the name
    VJI_DOWNLOAD_REFUSED = 1,          // passive serial: a device refused the data (nSTATUS low)
    VJI_NOT_RESPONDING = 2,            // repeat count used up without a match; passive serial: CONF_DONE stayed low
    VJI_UNKNOWN_HARDWARE = 32,         // no cable of that name or id
    VJI_NOT_LOCKED = 35,               // a scan while the process holds neither the chain nor a device lock
    VJI_CHAIN_IN_USE = 36,             // vji_lock_chain: another process held the chain past the time-out
    VJI_ALREADY_DEFINED = 36,          // vji_define_device: the server knows the device already
    VJI_CHAIN_NOT_SCANNED = 38,        // the chain must be scanned first (vji_scan_device_chain)
    VJI_DEVICE_IN_USE = 43,            // open refused: another application claims the same instruction
    VJI_BUFFER_TOO_SMALL = 47,         // the array is missing or too small; the count says how many are needed
    VJI_DEVICE_LOCKED = 50,            // vji_lock: another application's device lock held past the time-out
    VJI_NET_DOWN = 81,                 // the network cable's server cannot be reached, or did not keep a change
    VJI_SERVER_ERROR = 82,             // the server failed to keep a change of its hardware
    VJI_OUT_OF_MEMORY = 83,
    VJI_INVALID_ARGUMENT = 84,         // a null pointer, a length or position out of range, a wrong chain type
    VJI_PORT_IN_USE = 85,
    VJI_HARDWARE_NOT_CONNECTED = 86,   // the board cannot be reached: its state folder cannot be used (said on stderr)
    VJI_BAD_JTAG_CHAIN = 87,           // the chain does not read as a valid device list, or an IR length is unknown
    VJI_CHAIN_LOCK_TIMEOUT = 88,       // vji_lock: another process's chain lock held past the time-out
    VJI_BAD_HANDLE = 89,               // not a chain or handle of this client (or one already closed)
    VJI_HARDWARE_DISABLED = 90,        // on-board programming hardware disabled
    VJI_SCAN_TOO_LONG = 91,            // a scan longer than the cable's "MaxShiftLen"
    VJI_INSTRUCTION_NOT_CLAIMED = 92,  // an instruction the device handle did not claim
    VJI_NOT_SUPPORTED = 93             // a parameter or mode this cable does not have
};

// Opaque handles of the client.
struct VJI_CHAIN;
struct VJI_OPEN;
typedef VJI_CHAIN* VJI_CHAIN_ID;

typedef unsigned VJI_PACK_STYLE;
enum : unsigned
{
    VJI_PACK_NONE = 0,    // every call runs before it returns
    VJI_PACK_STREAM = 1,  // scans that read run at once, the rest is queued
    VJI_PACK_ALL = 2      // everything is queued until a flush
};

// A download cable.
struct VJI_HARDWARE
{
    VJI_CHAIN* chain_id;
    unsigned persistent_id;   // stays the cable's while the hardware list is unchanged
    const char* hw_name;      // cable type, e.g. "ByteLancer II"
    const char* port;         // e.g. "USB-0"
    const char* device_name;  // the cable type again
    const char* server;       // the JTAG server of a network cable; null for a local one
    unsigned features;        // VJI_FEATURE_* bits
};

enum : unsigned
{
    VJI_FEATURE_NOT_ADDABLE = 0x1,
    VJI_FEATURE_FIXED = 0x2,
    VJI_FEATURE_SOCKET_UNIT = 0x400,     // a cable for in-socket programming only
    VJI_FEATURE_ACTIVE_SERIAL = 0x2000   // the cable can program a configuration flash directly
};

// One TAP of a chain, as the server knows it (24 bytes).
struct VJI_DEVICE
{
    unsigned device_id;               // the 32-bit IDCODE; 0 for a device without one
    unsigned mask;                    // the bits of the IDCODE that count
    unsigned char instruction_length; // 0 when the server does not know it
    unsigned features;
    const char* device_name;          // "" when the server does not know the device
};
static_assert(sizeof(VJI_DEVICE) == 24, "VJI_DEVICE is a 24-byte record");

struct VJI_CLAIM
{
    unsigned type;   // VJI_CLAIM_INSTRUCTION
    unsigned value;  // the instruction's opcode
};
enum : unsigned
{
    VJI_CLAIM_INSTRUCTION = 0
};

// Chain types of vji_open_entire_device_chain.
enum : unsigned
{
    VJI_CHAIN_JTAG = 1,
    VJI_CHAIN_PASSIVE_SERIAL = 2,
    VJI_CHAIN_ACTIVE_SERIAL = 3  // needs VJI_FEATURE_ACTIVE_SERIAL
};

// Data-scan flags.
enum : unsigned
{
    VJI_DR_DEFER = 0x01,     // queue the scan; read data arrives at the flush
    VJI_DR_WAIT = 0x10,      // run the scan (and what is queued before it) before the call returns
    VJI_DR_MORE = 0x20,      // more data of this scan follows: stop in Pause-DR, no Update-DR
    VJI_DR_CONTINUE = 0x40   // continues the scan that stopped in Pause-DR, no Capture-DR
};

// Cable pins of vji_direct_pin_control: driven ones, then inputs read back.
enum : unsigned
{
    VJI_PIN_DCLK = 0x01,
    VJI_PIN_NCONFIG = 0x02,  // configuration control (nCE towards the FPGA in active serial)
    VJI_PIN_DATA0 = 0x04,
    VJI_PIN_NCS = 0x08,      // active-serial chip select
    VJI_PIN_AUX = 0x10,      // auxiliary output (programming supply enable)
    VJI_PIN_DRIVEN = 0x1F,
    VJI_PIN_CONF_DONE = 0x100,
    VJI_PIN_NSTATUS = 0x200,
    VJI_PIN_DATAOUT = 0x400
};

// Called with the bits shifted through the handle since the callback was
// registered (data scans and passive-serial data).
typedef void (*VJI_PROGRESS_CALLBACK)(void* context, unsigned bits_done);

// ---------------------------------------------------------------- cables

// By persistent id, or by name: the cable's printed name ("ByteLancer II
// [USB-0]"), its type name, its port, or its place in the hardware list
// counting from 1 ("1"); any case. An empty name matches every cable.
// VJI_MULTIPLE_HARDWARE when several match. A cable the list lacks is
// waited for until the time-out, the list read again meanwhile, on the
// virtual clock only; on the real clock the local list answers at once.
//
// The hardware list is read again whenever its text (the environment
// variable or the setting) or a board file of it has changed: a cable
// whose entry and board file are unchanged keeps its handle, and takes the
// persistent id a fresh read gives it (its place, unless the board file
// names an id); a cable that left the list, or whose board file changed, is
// not found any more and its old handles answer VJI_BAD_HANDLE.
VJI_ERROR vji_find_hardware(unsigned persistent_id, VJI_HARDWARE* hardware, unsigned timeout_ms);
VJI_ERROR vji_find_hardware(const char* name, VJI_HARDWARE* hardware, unsigned timeout_ms);
// "Name [port]", or "Name on server [port]" for a network cable, cut to the
// buffer (128 bytes is always enough).
VJI_ERROR vji_print_hardware_name(VJI_CHAIN* chain, char* buffer, unsigned size);
// The simulated board the cable belongs to, by its name in its board file
// ("sfl"), cut to the buffer: every board's cable may bear one name, so a
// message about what a cable cannot do names the board as well.
VJI_ERROR vji_get_board_name(VJI_CHAIN* chain, char* buffer, unsigned size);

// ---------------------------------------------------------------- hardware setup
//
// The user's changes persist per user (jtaglink_user_store.h); what can be
// added, and the remote servers there are, come from the bench file
// (ZENTREL_SIM_BENCH, see jtaglink_bench.h), whose "faults" fail a call with
// a chosen code (keys "get_hardware", "get_potential_hardware",
// "add_hardware", "remove_hardware", "add_remote_server", "remote_clients").
// Texts of the records stay valid until the hardware list changes.

// Every cable, local and remote, then one record for each added remote
// server that offers none (no hardware name; the server's status as port).
// VJI_BUFFER_TOO_SMALL with the count for a missing or short array; 2
// (VJI_NOT_RESPONDING) after the time-out, with the records, when an added
// server does not answer.
VJI_ERROR vji_get_hardware(unsigned* count, VJI_HARDWARE* hardware, unsigned timeout_ms);
// The cables of the bench not in use (hardware name, port, features),
// as vji_get_hardware gives its array.
VJI_ERROR vji_get_potential_hardware(unsigned* count, VJI_HARDWARE* hardware);
// Connects the bench's board on that kind's port (a serial port may carry
// "@baud", which the cable then reports): VJI_CHAIN_IN_USE (36) for a port
// in use, VJI_INVALID_ARGUMENT (84) for a kind or port the bench lacks.
VJI_ERROR vji_add_hardware(const VJI_HARDWARE* hardware);
// Removes a cable the user may remove; the cables of a remote server go with
// the server. VJI_INVALID_ARGUMENT for a fixed cable.
VJI_ERROR vji_remove_hardware(VJI_CHAIN* chain);
// Adds a remote server; its cables are listed under its name. One that
// cannot be reached, or refuses the password, is listed as a server-only
// record with the reason. VJI_ALREADY_DEFINED for a server already added.
VJI_ERROR vji_add_remote_server(const char* server, const char* password);
// Removes an added server by name, also one that offers no cable (its
// server-only record has no chain); VJI_UNKNOWN_HARDWARE for a server not added.
VJI_ERROR vji_remove_remote_server(const char* server);
// Whether remote clients may use the local server; enabling sets their
// password (kept only as a salted hash), disabling needs none.
VJI_ERROR vji_get_remote_clients_enabled(bool* enabled);
VJI_ERROR vji_enable_remote_clients(bool enable, const char* password);

// ---------------------------------------------------------------- chains

VJI_ERROR vji_lock_chain(VJI_CHAIN* chain, unsigned timeout_ms);
VJI_ERROR vji_unlock_chain(VJI_CHAIN* chain);
// Scans the chain (IDCODEs, IR lengths, device count) and keeps the result
// with the board. Takes the chain for the scan when the process does not
// hold it (waiting up to 10 s).
VJI_ERROR vji_scan_device_chain(VJI_CHAIN* chain);
// The devices from the TDI end. A chain never scanned gives
// VJI_CHAIN_NOT_SCANNED, unless auto_scan is set and the process holds the
// chain: then it is scanned first. With no array, or one of fewer than the
// devices, *count is set and the answer is VJI_BUFFER_TOO_SMALL; a chain of
// no devices answers 0 with a count of 0. Names stay valid until the next
// scan. A one-bit TAP the server knows but does not list (board key
// "server_lists": false) is left out here, and device positions (of
// vji_open_device and vji_define_device) skip it; scans pass through it.
VJI_ERROR vji_read_device_chain(VJI_CHAIN* chain, unsigned* count, VJI_DEVICE* devices, bool auto_scan);
// For the JTAG scan queue: as vji_read_device_chain, with the TAPs the
// server does not list at their places, each flagged in `unlisted` (one
// flag per record; needed with an array).
VJI_ERROR vji_read_chain_taps(VJI_CHAIN* chain, unsigned* count, VJI_DEVICE* devices, bool* unlisted, bool auto_scan);
// Tells the server the IR length (and name) of a scanned device it does not
// know (one without IDCODE); VJI_ALREADY_DEFINED when it knows the length.
VJI_ERROR vji_define_device(VJI_CHAIN* chain, unsigned index, const VJI_DEVICE* device);

// A user-defined device, known from now on to every scan of every cable and
// kept for the user (jtaglink_user_store.h): a scanned IDCODE that matches
// it, and that the server does not know itself, gets its IR length, name
// and mask. For these two calls the mask word holds the complement that the
// programmer window writes: the bits of the IDCODE that do not count.
// VJI_INVALID_ARGUMENT without a name or with an IR length under 2;
// VJI_ALREADY_DEFINED for a device defined so already; VJI_SERVER_ERROR
// when the user's store cannot be written.
VJI_ERROR vji_define_device(const VJI_DEVICE* device);
// Forgets a device defined so (id, mask, IR length and name equal). One
// that is not defined (a store the user replaced, say) is forgotten
// already: VJI_NO_ERROR, so that its user can still remove or edit it.
VJI_ERROR vji_undefine_device(const VJI_DEVICE* device);
// Fault switch: the k-th of the next calls of the two (1 the next one)
// answers code and changes nothing; 0 turns the switch off.
void vji_test_refuse_device_definition(unsigned k, VJI_ERROR code);

// The devices the server was told of, on every cable of the list: those the
// board file seeds ("server_told", sim_board.h), then those told with
// vji_define_device: VJI_BUFFER_TOO_SMALL with the count when the array is missing
// or too small, 0 with a count of 0 when there are none. Names stay valid
// until the next call.
VJI_ERROR vji_get_local_zentrel_devices(unsigned* count, VJI_DEVICE* devices);

// Hardware parameters: "JtagClock" (TCK in Hz; a set picks the fastest
// clock the cable has at or below the value), "JtagClockAutoAdjust" (0 or
// 1: a chain scan sets the clock to the fastest the board's chain takes),
// "MaxShiftLen" (read only; cables with a scan-length limit),
// "Set_TCK_Frequency_KHz" and "Set_TCK_Frequency_Control" (1: TCK runs at
// that many kHz instead of JtagClock; cables that can). Setting needs the
// chain held. A name of one character is a parameter of the in-socket
// programming unit of a cable with VJI_FEATURE_SOCKET_UNIT: the character's
// code is the parameter's number; a set of the delay parameter (121) waits
// that many microseconds. A refusal of the unit is VJI_SERVER_ERROR; any
// other cable, and a number the unit does not have, VJI_NOT_SUPPORTED.
VJI_ERROR vji_get_parameter(VJI_CHAIN* chain, const char* name, unsigned* value);
VJI_ERROR vji_set_parameter(VJI_CHAIN* chain, const char* name, unsigned value);
// Command batches and byte parameters of the in-socket programming unit.
// A batch's name is one code a command followed by "M"; data holds length
// bytes of the commands' data, and receives the replies (length out) in its
// size (sim_socket_unit.h lists the commands). Needs the chain held.
VJI_ERROR vji_get_parameter(VJI_CHAIN* chain, const char* name, unsigned char* data, unsigned* length, unsigned size);
VJI_ERROR vji_set_parameter(VJI_CHAIN* chain, const char* name, const unsigned char* bytes, unsigned length);

// ---------------------------------------------------------------- devices

// Opens the device at a chain position (0 at the TDI end) of a scanned
// chain, with claims, for the named application.
VJI_ERROR vji_open_device(VJI_CHAIN* chain, unsigned position, VJI_OPEN** open, const VJI_CLAIM* claims,
                          unsigned claim_count, const char* application);
VJI_ERROR vji_open_entire_device_chain(VJI_CHAIN* chain, VJI_OPEN** open, unsigned chain_type, const char* application);
// Unlocks (running the queue) and closes.
VJI_ERROR vji_close_device(VJI_OPEN* open);
VJI_ERROR vji_lock(VJI_OPEN* open, unsigned timeout_ms, VJI_PACK_STYLE pack_style);
VJI_ERROR vji_unlock(VJI_OPEN* open);
VJI_ERROR vji_flush(VJI_OPEN* open);
// After VJI_DEVICE_IN_USE or VJI_DEVICE_LOCKED: the application that holds
// the device; null when there is none to name.
const char* vji_get_error_info();

// ---------------------------------------------------------------- scans

// Instruction scan of one device: a value of up to 32 bits, or `length` bits
// from a buffer (the device's IR length on a device handle, any length on a
// whole-chain handle). The capture is what the register(s) captured.
VJI_ERROR vji_access_ir(VJI_OPEN* open, unsigned value, unsigned* capture, unsigned flags);
VJI_ERROR vji_access_ir(VJI_OPEN* open, unsigned length, const unsigned char* bits, unsigned char* capture,
                        unsigned flags);
// True in *loaded when a data scan on the device handle would run under
// `value` with no instruction scan first, as far as the client knows: it
// loaded that value for this device last (queued scans counted) and BYPASS
// into every other device, and since it took the board no chain scan,
// whole-chain instruction scan, raw clocks or reset came between. False
// whenever it does not know (another program held the board since, ...).
VJI_ERROR vji_instruction_loaded(VJI_OPEN* open, unsigned value, bool* loaded);
// Data scan of `length` bits. Write bit i goes to scan bit write_offset + i
// (scan bits outside the write range shift 0s); scan bit read_offset + i is
// captured into read bit i. VJI_DR_* flags.
VJI_ERROR vji_access_dr(VJI_OPEN* open, unsigned length, unsigned flags, unsigned write_offset, unsigned write_length,
                        const unsigned char* write_bits, unsigned read_offset, unsigned read_length,
                        unsigned char* read_bits);
// `count` data scans of `length` bits with 0s shifted in, each but the last
// followed by `idle_clocks` Run-Test/Idle clocks (none when 0): on the wire
// and in the queue what `count` vji_access_dr calls with a vji_run_test_idle
// between each two give, at the cost of one call. Scan k's whole capture goes
// to read_bits + k * read_stride bytes (read_bits may be null). VJI_DR_*
// flags as vji_access_dr's, but a stream is never cut in pieces (VJI_DR_MORE
// and VJI_DR_CONTINUE are refused).
VJI_ERROR vji_access_dr_stream(VJI_OPEN* open, unsigned count, unsigned length, unsigned flags, unsigned idle_clocks,
                               unsigned char* read_bits, unsigned read_stride);
// The same stream with data shifted in: scan k's `length` bits from
// write_bits + k * write_stride bytes, bit 0 first (write_bits null: 0s).
VJI_ERROR vji_access_dr_write_stream(VJI_OPEN* open, unsigned count, unsigned length, unsigned flags,
                                     unsigned idle_clocks, const unsigned char* write_bits, unsigned write_stride,
                                     unsigned char* read_bits, unsigned read_stride);
// One step of a sequence (vji_access_sequence): an instruction scan of the
// handle's device (`value` the instruction), a data scan of `length` bits,
// 1 to 64 (`value` the bits shifted in, bit 0 first; its capture to
// read_bits, which may be null), or `value` Run-Test/Idle clocks.
// IR_UNLESS_LOADED is the instruction scan only when the steps before it
// leave the device without that instruction (what vji_instruction_loaded
// would say there), so a caller need not ask first.
struct VJI_STEP
{
    enum KIND : unsigned
    {
        IR,
        DR,
        IDLE,
        IR_UNLESS_LOADED
    };
    KIND kind;
    unsigned length;
    uint64_t value;
    unsigned char* read_bits;
};
// The steps in order, on a device handle: on the wire, on the virtual clock
// and in the queue what as many vji_access_ir, vji_access_dr and
// vji_run_test_idle calls give (the same instruction reloads, idle clocks
// that follow idle clocks run as one), as one call and one queue entry.
// Every step is checked first: a refused one leaves nothing queued. On a
// chain where a step's scan passes 64 bits, on a cable that shifts less, or
// on a handle with a progress callback, the steps go as those single calls
// (a refused step leaves the ones before it queued). Not on the whole chain.
VJI_ERROR vji_access_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count);
// vji_access_sequence and, when it took the steps, vji_flush, in one call:
// returns the sequence's error (a refused sequence runs nothing) and gives
// the flush's in *flushed.
VJI_ERROR vji_access_sequence_flush(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, VJI_ERROR* flushed);
// One instruction scan of several devices of one chain (handles in any
// order); captures[k] gets what handle k's device captured (may be null).
VJI_ERROR vji_access_ir_multiple(unsigned count, VJI_OPEN* const* opens, const unsigned* values, unsigned* captures);
// One data scan of several devices; the arrays give each handle's length
// and ranges as in vji_access_dr (any array may be null for no writing or
// no reading).
VJI_ERROR vji_access_dr_multiple(unsigned count, unsigned flags, VJI_OPEN* const* opens, const unsigned* lengths,
                                 const unsigned* write_offsets, const unsigned* write_lengths,
                                 const unsigned char* const* write_bits, const unsigned* read_offsets,
                                 const unsigned* read_lengths, unsigned char* const* read_bits);
// The same data scan, repeated until every device's captured read range,
// ANDed with mask 1, equals value 1 (and with mask 2, value 2, when given);
// at most repeat_count scans (0 = one). Always queued; the flush that runs
// it answers VJI_NOT_RESPONDING when no scan matched. read_bits may be null.
VJI_ERROR vji_access_dr_repeat_multiple(unsigned count, unsigned flags, VJI_OPEN* const* opens, unsigned length,
                                        unsigned write_offset, unsigned write_length,
                                        const unsigned char* const* write_bits, unsigned read_offset,
                                        unsigned read_length, unsigned char* const* read_bits,
                                        const unsigned char* mask1, const unsigned char* value1,
                                        const unsigned char* mask2, const unsigned char* value2, unsigned repeat_count);
// Raw clocks: TMS and TDI bit i on clock i (null: held 0), TDO sampled on
// every clock into tdo (may be null). Runs before it returns.
VJI_ERROR vji_any_sequence(VJI_OPEN* open, unsigned clock_count, const unsigned char* tdi, const unsigned char* tms,
                           unsigned char* tdo);
// Moves to Run-Test/Idle and clocks there. The flags are accepted and have
// no effect on the simulated cable.
VJI_ERROR vji_run_test_idle(VJI_OPEN* open, unsigned clocks, unsigned flags = 0);
VJI_ERROR vji_delay(VJI_OPEN* open, unsigned microseconds);
VJI_ERROR vji_test_logic_reset(VJI_OPEN* open);
VJI_ERROR vji_register_progress_callback(VJI_OPEN* open, VJI_PROGRESS_CALLBACK callback, void* context);

// ---------------------------------------------------------------- cable pins and serial modes

// Drives the pins in the mask to the value; *read_back (may be null) gets
// every pin, driven ones and VJI_PIN_CONF_DONE, VJI_PIN_NSTATUS,
// VJI_PIN_DATAOUT.
VJI_ERROR vji_direct_pin_control(VJI_OPEN* open, unsigned mask, unsigned value, unsigned* read_back);
// One transaction on the active-serial port (a VJI_CHAIN_ACTIVE_SERIAL
// handle): write_bits from write_bytes (byte 0 first, most significant bit
// first), then read_bits into read_bytes the same way. With nothing on the
// port the data line reads high.
VJI_ERROR vji_active_serial_command(VJI_OPEN* open, unsigned write_bits, const unsigned char* write_bytes,
                                    unsigned read_bits, unsigned char* read_bytes);
// Repeats the transaction until (read AND mask 1) equals value 1 (and the
// same for the second pair when it is given): 0 on a match, VJI_NOT_RESPONDING
// when repeat_count transactions (0 = one) gave none.
VJI_ERROR vji_active_serial_command_repeat(VJI_OPEN* open, unsigned write_bits, const unsigned char* write_bytes,
                                           unsigned read_bits, unsigned char* read_bytes, const unsigned char* mask1,
                                           const unsigned char* value1, const unsigned char* mask2,
                                           const unsigned char* value2, unsigned repeat_count);
// Passive-serial download into the board's devices (a
// VJI_CHAIN_PASSIVE_SERIAL handle): nCONFIG pulse, then the bits, bit 0
// first. 0 when every device took its data and raised CONF_DONE;
// VJI_DOWNLOAD_REFUSED when a device refused data (or none answered the
// reset); VJI_NOT_RESPONDING when all was sent and CONF_DONE stayed low.
// *bits_sent says how far it got.
VJI_ERROR vji_passive_serial_download(VJI_OPEN* open, const unsigned char* data, unsigned bit_count,
                                      unsigned* bits_sent);

// ---------------------------------------------------------------- test hook

// Fault switch: the k-th of the next scans (1 the next one) on any handle of
// a JTAG chain answers code and shifts nothing; 0 turns the switch off.
void vji_test_fail_scan(unsigned k, VJI_ERROR code);

// Closes every handle of the process, lets every board go and forgets the
// hardware list; the next call reads the list again. Old handles then
// answer VJI_BAD_HANDLE.
void vji_test_reset();
