// Reads a STAPL text file (".jam") of exactly the statements PGMIO_JAM
// writes and compiles it into the byte-code image (version 1) that the
// engine's player plays, so one interpreter plays both forms:
//
//   ' comments              NOTE "key" "value";
//   ACTION name = procedure, procedure ...;
//   PROCEDURE name [USES data];  ...  ENDPROC;
//   DATA name;  BOOLEAN name[n] = $hex;  ...  ENDDATA;
//   BOOLEAN name;   (a flag, in a procedure)
//   DRSTOP IDLE;  IRSTOP IDLE;  STATE RESET;  STATE IDLE;
//   IRSCAN n, array;  DRSCAN n, array [, COMPARE expected, mask, flag];
//   IF !flag THEN EXIT code;  WAIT n CYCLES;  WAIT n USEC;
//   PRINT "text";   (one quoted text, in a procedure)
//
// Hex arrays hold elements 3..0 in their rightmost digit (element 0 is
// shifted first); missing leading digits are zeros. Exit codes are JESD71's
// (the player translates them as for any version-1 image). Any other
// statement, or one in the wrong place, or naming an array that is not
// declared or is shorter than the scan, is refused with the file, the line
// and the statement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PGMIO_JAM_READER
{
public:
    // False, with the refusal in error(), when the text is not made of the
    // statements above. file names the text in the refusal.
    bool read(const std::string& text, const std::string& file);
    const std::vector<uint8_t>& image() const { return m_image; }
    const std::string& error() const { return m_error; }

private:
    std::vector<uint8_t> m_image;
    std::string m_error;
};
