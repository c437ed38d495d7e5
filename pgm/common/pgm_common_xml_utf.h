// Conversions between the XML library's UTF-16 text and the framework's
// UTF-8 text, done here rather than through the library's transcoder,
// which goes through the local code page and a heap copy for every name
// and value of a document.
#pragma once

#include <string>

// UTF-16 to UTF-8, appended to out; a lone surrogate becomes U+FFFD.
void pgm_xml_utf16_to_utf8(const char16_t* text, std::string& out);
// UTF-8 to UTF-16, appended to out; a byte that starts no well-formed
// sequence becomes U+FFFD.
void pgm_xml_utf8_to_utf16(const char* text, std::u16string& out);
// True when text is well-formed UTF-8 of characters an XML 1.0 document
// can hold: no control character but tab, line feed and carriage return
// (not even as a character reference), nor U+FFFE or U+FFFF.
bool pgm_xml_is_storable_text(const std::string& text);
