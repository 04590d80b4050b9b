// Reading a Windows executable (see pe_file.h).
#include "tests/windows/pe_file.h"

#include "support/test_files.h"

#include <cstring>

static constexpr uint32_t SIGNATURE_AT = 0x3C;
static constexpr uint16_t PE32_PLUS = 0x20B;
static constexpr uint32_t SECTION_HEADER_BYTES = 40;
static constexpr uint32_t SYMBOL_BYTES = 18;
static constexpr uint32_t IMPORT_ENTRY_BYTES = 20;

// Reads a little-endian value of 1 to 4 bytes at a file offset, shifting from the highest byte
// down, and gives 0 when any byte lies past the end. Example: the bytes 50 45 00 00 read as 4
// bytes give 0x00004550.
static uint32_t get(const pe_file_t &pe, uint32_t at, int bytes)
{
    uint32_t v = 0;
    // The sum is widened to 64 bits so that an offset near 0xFFFFFFFF cannot wrap past the check.
    if (at + (uint64_t)bytes > pe.bytes.size())
        return 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | pe.bytes[at + i];
    return v;
}

// A zero-terminated name at a file offset ("" when outside the file).
static std::string name_at(const pe_file_t &pe, uint32_t at)
{
    std::string name;
    while (at < pe.bytes.size() && pe.bytes[at])
        name += (char)pe.bytes[at++];
    return name;
}

bool pe_open(const std::string &path, pe_file_t *pe)
{
    std::string text = file_text(path);
    pe->bytes.assign(text.begin(), text.end());
    // At least 0x40 bytes are needed so that the 4-byte signature offset at 0x3C can be read.
    if (pe->bytes.size() < SIGNATURE_AT + 4 || pe->bytes[0] != 'M' || pe->bytes[1] != 'Z')
        return false;
    uint32_t signature = get(*pe, SIGNATURE_AT, 4);
    if (get(*pe, signature, 4) != 0x00004550)   // "PE\0\0"
        return false;
    pe->header = signature + 4;
    pe->optional = pe->header + 20;
    pe->section_count = (uint16_t)get(*pe, pe->header + 2, 2);
    // The section headers follow the optional header, whose size is the COFF header field at +16.
    pe->sections = pe->optional + get(*pe, pe->header + 16, 2);
    // Only the optional header's magic decides success; the offsets above are filled in either
    // way.
    return get(*pe, pe->optional, 2) == PE32_PLUS;
}

uint64_t pe_image_base(const pe_file_t &pe)
{
    return (uint64_t)get(pe, pe.optional + 28, 4) << 32 | get(pe, pe.optional + 24, 4);
}

uint16_t pe_subsystem(const pe_file_t &pe) { return (uint16_t)get(pe, pe.optional + 68, 2); }

uint32_t pe_file_offset(const pe_file_t &pe, uint32_t address)
{
    for (uint32_t i = 0; i < pe.section_count; i++) {
        uint32_t h = pe.sections + i * SECTION_HEADER_BYTES;
        uint32_t start = get(pe, h + 12, 4), raw_size = get(pe, h + 16, 4);
        // Subtracting before comparing avoids overflowing start + raw_size, and addresses beyond
        // the raw data map to no offset. Example: 0x2004 in a section at 0x2000 with raw offset
        // 0x600 gives 0x604.
        if (address >= start && address - start < raw_size)
            return get(pe, h + 20, 4) + (address - start);
    }
    return 0;
}

static uint32_t directory(const pe_file_t &pe, int index)
{
    // Each data directory entry is 8 bytes (address, size). Only the address is used, turned into
    // a file offset that is 0 when it is absent or unmapped.
    return pe_file_offset(pe, get(pe, pe.optional + 112 + 8 * index, 4));
}

std::vector<pe_export_t> pe_exports(const pe_file_t &pe)
{
    std::vector<pe_export_t> out;
    uint32_t dir = directory(pe, 0);
    if (!dir)
        return out;
    // This is the count of named exports. Each name pairs with an ordinal that indexes the
    // function address table, so exports with an ordinal only are not listed.
    uint32_t names = get(pe, dir + 24, 4);
    uint32_t functions = pe_file_offset(pe, get(pe, dir + 28, 4));
    uint32_t name_table = pe_file_offset(pe, get(pe, dir + 32, 4));
    uint32_t ordinals = pe_file_offset(pe, get(pe, dir + 36, 4));
    for (uint32_t i = 0; i < names; i++) {
        std::string name = name_at(pe, pe_file_offset(pe, get(pe, name_table + 4 * i, 4)));
        uint32_t ordinal = get(pe, ordinals + 2 * i, 2);
        out.push_back({name, get(pe, functions + 4 * ordinal, 4)});
    }
    return out;
}

std::vector<std::string> pe_imports(const pe_file_t &pe)
{
    std::vector<std::string> out;
    uint32_t entry = directory(pe, 1);
    if (!entry)
        return out;
    // Import descriptors are read until one whose name address is 0, the terminating entry.
    for (;; entry += IMPORT_ENTRY_BYTES) {
        uint32_t name = get(pe, entry + 12, 4);
        if (!name)
            break;
        out.push_back(name_at(pe, pe_file_offset(pe, name)));
    }
    return out;
}

uint32_t pe_symbol_address(const pe_file_t &pe, const std::string &prefix)
{
    uint32_t table = get(pe, pe.header + 8, 4), count = get(pe, pe.header + 12, 4);
    // The string table starts right after the last symbol record. Long names, whose first 4 bytes
    // are zero, are offsets into it.
    uint32_t strings = table + count * SYMBOL_BYTES;
    for (uint32_t i = 0; table && i < count; i++) {
        uint32_t s = table + i * SYMBOL_BYTES;
        std::string name;
        if (get(pe, s, 4) == 0)
            name = name_at(pe, strings + get(pe, s + 4, 4));
        else
            for (int k = 0; k < 8 && pe.bytes[s + k]; k++)
                name += (char)pe.bytes[s + k];
        // The section number is signed: 0 and negative values are not sections of this file and
        // are skipped.
        int section = (int16_t)get(pe, s + 12, 2);
        if (section > 0 && section <= pe.section_count && name.compare(0, prefix.size(), prefix) == 0) {
            uint32_t h = pe.sections + (uint32_t)(section - 1) * SECTION_HEADER_BYTES;
            // The symbol's value is relative to its section, so the section's virtual address is
            // added.
            return get(pe, h + 12, 4) + get(pe, s + 8, 4);
        }
        // The byte at +17 counts the auxiliary records, which are skipped along with the loop's
        // own step.
        i += pe.bytes[s + 17];   // auxiliary records follow the symbol
    }
    return 0;
}

bool pe_read32(const pe_file_t &pe, uint32_t address, uint32_t *value)
{
    uint32_t at = pe_file_offset(pe, address);
    if (!at || at + 4 > pe.bytes.size())
        return false;
    *value = get(pe, at, 4);
    return true;
}
