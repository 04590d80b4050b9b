// The outside processor test vectors (68000, SH-2, Z80): where they are and
// how a file of them is read. They are data under their own licence and stay
// outside the project: the folder is $ZELK_VECTORS, or ../shared/vectors beside
// the source tree. Each file is a gzip-compressed JSON list of cases.
//
// Example: vector_files("m68000") lists "ABCD.json.gz" ... "TST.w.json.gz"
// (sorted); vector_read("m68000", "ADD.l.json.gz", &text) fills text with the
// uncompressed JSON, which the test parses with nlohmann::json.
#pragma once
#include <string>
#include <vector>

// The vectors' folder (no trailing slash).
std::string vector_folder();
// The file names of one processor's subfolder, sorted; empty when the folder
// is missing (the caller then says so once and skips).
std::vector<std::string> vector_files(const char *processor);
// Reads and inflates one file; false when it cannot be read or is not gzip.
bool vector_read(const char *processor, const std::string &file, std::string *text);
// A name usable in a GoogleTest parameter: letters and digits kept, the rest
// turned into '_' ("ADD.l.json.gz" gives "ADD_l").
std::string vector_test_name(const std::string &file);
