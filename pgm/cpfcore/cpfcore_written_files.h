// No output over an input: the files a conversion writes, compared (links
// followed) with every file it reads and with each other, the one check
// that zentrel_cpf, the converter window and Create File ask.
#pragma once

#include <string>
#include <vector>

// Why the written files may not be written: one of them is a file the run
// reads ("the output would be written over <input>, which <reader>
// reads"), or two of them are one file; refused names the written file.
// Empty when each may be written.
std::string cpfcore_overwrite_refusal(const std::vector<std::string>& written, const std::vector<std::string>& read,
                                      const std::string& reader, std::string& refused);

class PGMIO_CCF;
// Every file the setup's conversion reads: its SRAM object files and their
// key files, its raw, hexadecimal, partial-reconfiguration, boot-information
// and difference files.
std::vector<std::string> cpfcore_setup_files(const PGMIO_CCF& setup);
