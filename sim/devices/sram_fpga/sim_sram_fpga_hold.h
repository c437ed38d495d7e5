// A test hook of the SRAM FPGA model: the next configuration that any SRAM
// FPGA of the process takes parks the thread that shifts its data once at
// least `bits` bits of the stream (prepad included) have arrived, until the
// test releases it. A test thus holds a programming run at a known point,
// acts (presses Stop, sends a notification, touches a file) and lets the run
// go on. Only tests arm it; an unarmed hook costs one atomic load per scan.
#pragma once

#include <chrono>
#include <cstdint>

class SIM_SRAM_FPGA_HOLD
{
public:
    // The next configuration parks after this many bits (once).
    static void arm(uint64_t bits);
    // Waits until a scan has parked; false when none did within the limit
    // (the run ended or failed before the hold point). The limit guards the
    // test against a hang; it is not a sleep.
    static bool wait_until_held(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Lets a parked scan go on and disarms the hook.
    static void release();
    static bool is_held();

    // The model's side: the stream has reached `taken` bits.
    static void reached(uint64_t taken);
};
