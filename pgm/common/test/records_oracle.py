"""Outside oracle for the library's data records, with Python's zlib and
crcmod (Debian's python3-crcmod).

  records_oracle.py dbg FILE
      The texts of a debug-recorder file, one a line in hexadecimal digits,
      after checking that the records fill the file and that the trailer is
      the CRC-16/MODBUS (low byte first) of all bytes before it; exits 1
      when not.
  records_oracle.py signature FILE
      The 16 signature characters of the parts-list content in FILE: a
      reflected CRC-32 (polynomial 0x04C11DB7, register start 0x5A3C96E1, no
      final inversion), and the CRC-16/X-25 rule (reflected 0x1021, result
      inverted) over each half of the content, seeded with the low and the
      high half of that CRC-32.
  records_oracle.py scramble ALPHABET FILE
      The scrambled text of FILE's bytes.
  records_oracle.py unscramble ALPHABET TEXT
      The bytes of a scrambled text, as hexadecimal digits.
"""
import struct
import sys
import zlib

import crcmod
import crcmod.predefined


def dbg(path):
    data = open(path, "rb").read()
    body, trailer = data[:-2], data[-2:]
    modbus = crcmod.predefined.mkCrcFun("modbus")
    if struct.unpack("<H", trailer)[0] != modbus(body):
        sys.exit("trailer is not the CRC-16/MODBUS of the records")
    texts = []
    at = 0
    while at < len(body):
        compressed, size = struct.unpack_from("<II", body, at)
        text = zlib.decompress(body[at + 8:at + 8 + compressed])
        if len(text) != size:
            sys.exit("record length differs")
        texts.append(text.hex().upper())
        at += 8 + compressed
    if at != len(body):
        sys.exit("records do not fill the file")
    for text in texts:
        print(text)


def signature(path):
    content = open(path, "rb").read()
    crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0x5A3C96E1, rev=True, xorOut=0)(content)
    half = len(content) // 2

    def crc16(seed, part):
        # crcmod's start value is the register start with the final
        # inversion already applied.
        return crcmod.mkCrcFun(0x11021, initCrc=seed ^ 0xFFFF, rev=True, xorOut=0xFFFF)(part)

    print("%08X%04X%04X" % (crc32, crc16(crc32 & 0xFFFF, content[:half]), crc16(crc32 >> 16, content[half:])))


def scramble(alphabet, path):
    data = open(path, "rb").read()
    packed = struct.pack("<I", len(data)) + zlib.compress(data)
    bits = "".join(format(byte, "08b")[::-1] for byte in packed)
    print("".join(alphabet[int(bits[k:k + 6].ljust(6, "0")[::-1], 2)] for k in range(0, len(bits), 6)))


def unscramble(alphabet, text):
    bits = "".join(format(alphabet.index(c), "06b")[::-1] for c in text)
    bits += "0" * (-len(bits) % 8)
    packed = bytes(int(bits[k:k + 8][::-1], 2) for k in range(0, len(bits), 8))
    size = struct.unpack_from("<I", packed)[0]
    data = zlib.decompressobj().decompress(packed[4:])
    if len(data) != size:
        sys.exit("length field differs")
    print(data.hex().upper())


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "dbg":
        dbg(sys.argv[2])
    elif command == "signature":
        signature(sys.argv[2])
    elif command == "scramble":
        scramble(sys.argv[2], sys.argv[3])
    elif command == "unscramble":
        unscramble(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + command)
