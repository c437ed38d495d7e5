ChainDescriptionFile 1;
Mode JTAG;
# The sample board's chain, nearest TDI first: its FPGA takes design.sof;
# the two devices after it have no record in the device database, so their
# JTAG ID codes and instruction lengths are given here.
UserDevice "ZC2B" IR 6 ID 0x1A2B3EFD/0xFFFFFFFF;
UserDevice "ZS3C" IR 8 ID 0x0C0D4EFD/0xFFFFFFFF;
Device "ZT1A" {
  File "design.sof";
  Operation 1;
}
Device "ZC2B" { }
Device "ZS3C" { }
