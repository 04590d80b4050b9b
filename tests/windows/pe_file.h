// Reading a Windows executable (PE32+) as the loader and linker see it, so
// tests can check what the built zelk.exe carries without running Windows
// tools: its subsystem, the libraries it imports, the data it exports and the
// functions of its symbol table.
//
// Layout read here (all numbers little-endian):
//   0x3C                  file offset of the "PE\0\0" signature
//   signature + 4         COFF header: machine, section count, symbol table
//                         offset and count, optional header size
//   signature + 24        optional header (magic 0x20B): image base at +24,
//                         subsystem at +68, data directories at +112 (export
//                         table first, import table second: address, size)
//   after it              40-byte section headers: virtual size at +8,
//                         virtual address at +12, raw size at +16, raw offset
//                         at +20
//   symbol table          18-byte records: name (8 bytes, or 0 and a string
//                         table offset), value, section number (1-based)
//
// Example: an export "NvOptimusEnablement" with address 0x9010 in a section
// whose virtual address is 0x9000 and raw offset 0x7400 is read from file
// offset 0x7410.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t PE_SUBSYSTEM_CONSOLE = 3;

struct pe_export_t {
    std::string name;
    uint32_t address;       // relative to the image base
};

struct pe_file_t {
    std::vector<uint8_t> bytes;
    uint32_t header;        // file offset of the COFF header
    uint32_t optional;      // file offset of the optional header
    uint16_t section_count;
    uint32_t sections;      // file offset of the first section header
};

// Reads and checks the headers; false when the file is no PE32+ image.
bool pe_open(const std::string &path, pe_file_t *pe);
uint64_t pe_image_base(const pe_file_t &pe);
uint16_t pe_subsystem(const pe_file_t &pe);
// The file offset holding the image address, 0 when no section holds it.
uint32_t pe_file_offset(const pe_file_t &pe, uint32_t address);
// Exported names and their addresses.
std::vector<pe_export_t> pe_exports(const pe_file_t &pe);
// Names of the imported libraries, as written in the file.
std::vector<std::string> pe_imports(const pe_file_t &pe);
// The address of the first symbol-table entry whose name starts with prefix;
// 0 when there is none (or the symbols were stripped).
uint32_t pe_symbol_address(const pe_file_t &pe, const std::string &prefix);
// The 32-bit value at an image address; false when the file has no byte there.
bool pe_read32(const pe_file_t &pe, uint32_t address, uint32_t *value);
