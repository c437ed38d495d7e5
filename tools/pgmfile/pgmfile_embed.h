// pgmfile's embedding of design data into an SRAM object file (pgmfile_embed.cpp).
#pragma once

#include <cstdint>
#include <string>

// The processor-system FPGAs' sub-kind, and the HPS I/O bits a seed gives.
constexpr uint16_t PGMFILE_HPS_SUB_KIND = 23;
constexpr unsigned PGMFILE_HPS_IO_BITS = 4096;

// The sensitivity map smh (a .smh as the fault-injection core reads it)
// becomes the .sof's packet 72; 0, or the tool's exit status on a refusal.
int pgmfile_embed_smh(const std::string& sof, const std::string& smh);
// Seeded HPS I/O configuration bits become the .sof's packet 73 (a
// processor-system FPGA's only); 0, or the tool's exit status.
int pgmfile_embed_hps(const std::string& sof, const std::string& seed);
