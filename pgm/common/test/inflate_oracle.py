"""Outside oracle for raw deflate streams: inflates the file named first
with Python's zlib (window bits -15, no header) into the file named second."""
import sys
import zlib

with open(sys.argv[1], "rb") as f:
    packed = f.read()
with open(sys.argv[2], "wb") as f:
    f.write(zlib.decompress(packed, -15))
