// pgmfile embed-compile: what the compiler records of a design (packets 77
// and 78 of pgmio_compile_info.h) written into its SRAM object file, for the
// converter window's sample designs: image flags, compiled scheme, PR image,
// a load error and a flash FPGA's internal-configuration block.
#pragma once

// argv[2] is the .sof, the options follow; 0, or the tool's exit status.
int pgmfile_embed_compile(int argc, char** argv);
