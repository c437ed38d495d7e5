"""Outside oracle for the library's CRCs: prints the CRC variants of each
file named on the command line, computed by crcmod, one line per variant:
"<file> <variant> <hex value>"."""
import sys

import crcmod
import crcmod.predefined

VARIANTS = {
    "mcrf4xx": crcmod.mkCrcFun(0x11021, initCrc=0xFFFF, rev=True, xorOut=0),
    "x-25": crcmod.predefined.mkCrcFun("x-25"),
    "kermit": crcmod.predefined.mkCrcFun("kermit"),
    "modbus": crcmod.predefined.mkCrcFun("modbus"),
    "arc": crcmod.predefined.mkCrcFun("crc-16"),
    "crc-32": crcmod.predefined.mkCrcFun("crc-32"),
    "crc-32-88010000": crcmod.mkCrcFun(0x100008011, initCrc=0xFFFFFFFF, rev=True, xorOut=0),
    "crc-32-mpeg": crcmod.predefined.mkCrcFun("crc-32-mpeg"),
}

for name in sys.argv[1:]:
    with open(name, "rb") as f:
        data = f.read()
    for variant, function in VARIANTS.items():
        print(name, variant, "%X" % function(data))
