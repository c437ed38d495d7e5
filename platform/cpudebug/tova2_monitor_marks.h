// The identity words of the monitor programs that a host loads into the soft
// CPU's debug memory: word 0 of each image (debug-memory word 8) is
// SOFTCPU_MONITOR_MAGIC | kind, word 1 its size in words. The flash
// programmer's images carry these words, and the simulated soft-CPU system
// recognises a monitor by them and carries its commands out itself, the way
// a device model takes its instruction codes from the same device database
// as the programmer.
#pragma once

#include <cstdint>

constexpr uint32_t SOFTCPU_MONITOR_MAGIC = 0x7A4D0000;
constexpr uint32_t SOFTCPU_MONITOR_MAGIC_MASK = 0xFFFF0000;

enum SOFTCPU_MONITOR_KIND : uint32_t
{
    SOFTCPU_MONITOR_NONE = 0,
    SOFTCPU_MONITOR_AMD_8 = 1,
    SOFTCPU_MONITOR_AMD_8_MW,
    SOFTCPU_MONITOR_AMD_16,
    SOFTCPU_MONITOR_AMD_16_MW,
    SOFTCPU_MONITOR_AMD_32,
    SOFTCPU_MONITOR_AMD_32_MW,
    SOFTCPU_MONITOR_ORBISK_8,
    SOFTCPU_MONITOR_ORBISK_16,
    SOFTCPU_MONITOR_ORBISK_32,
    SOFTCPU_MONITOR_ORBISK_1616,
    SOFTCPU_MONITOR_ORBISK_CAL,
    SOFTCPU_MONITOR_KELSO,
    SOFTCPU_MONITOR_KELSQ,
    SOFTCPU_MONITOR_KELSQ2,
    SOFTCPU_MONITOR_ONCHIP,
    SOFTCPU_MONITOR_CKSUM,
    SOFTCPU_MONITOR_KIND_COUNT,
};
