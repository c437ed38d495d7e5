// The reader of the custom folder's flash programming databases, in a module
// of its own (libflashdb_xml) that libflashdb loads the first time a custom
// folder holds a document. It links the common library's XML framework and
// with it Xerces-C (and libcurl, GnuTLS, ICU behind it): about 8 MB that a
// program reading no such document never loads.
#pragma once

#include "flashdb.h"

#include <string>
#include <vector>

// Appends the devices of one "qspi_flash" document to devices. A document
// the parser refuses ends the run with the parser's internal error.
typedef void (*GFPDB_XML_READER)(const std::string& file, std::vector<GFPDB_QSPI_FLASH>& devices);

constexpr const char* GFPDB_XML_READER_MODULE = "flashdb_xml";
constexpr const char* GFPDB_XML_READER_FUNCTION = "gfpdb_read_xml_devices";
