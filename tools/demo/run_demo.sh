#!/usr/bin/env bash
# The main job on the simulated sample board: make an SRAM object file for
# the board's FPGA, configure the FPGA with zentrel_pgm over JTAG, and show
# what the board now holds.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrel_demo_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The demo's board state lives in its own folder, so a run starts from a
# board fresh from the bench and leaves the user's boards alone.
export ZENTREL_SIM_STATE="$work/state"
cable="ByteLancer II [USB-0]"

step() { echo; echo "=== $*"; }

step "the simulated hardware"
"$bin/zentrel_pgm" -l
"$bin/zentrel_pgm" -c "$cable" -a

step "a programming file for the FPGA at position 1 (ZT1A)"
"$bin/pgmfile" make --device ZT1A --seed 7 -o "$work/design.sof"
"$bin/pgmfile" print "$work/design.sof"

step "configuring the FPGA: zentrel_pgm -c \"$cable\" -m JTAG -o \"p;design.sof@1\""
"$bin/zentrel_pgm" -c "$cable" -m JTAG -o "p;$work/design.sof@1"

step "what the board holds now"
"$bin/simboard" show sample ZT1A

file_crc=$("$bin/pgmfile" print "$work/design.sof" | sed -n 's/^Checksum: //p')
if "$bin/simboard" show sample ZT1A | grep -q "configured image .* CRC-32 0x$file_crc"; then
  echo
  echo "The FPGA holds the file's bitstream (CRC-32 0x$file_crc)."
else
  echo "The FPGA does not hold the file's bitstream" >&2
  exit 1
fi
