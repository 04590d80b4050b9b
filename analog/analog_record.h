// The analog record: the game records a race's pad input tick by tick and can
// play the race back from it, but its record has no room for analog values.
// This record runs beside it, one analog input entry (analog_input.h) per slot
// of the game's record: the record point stores the live input in the slot of
// the current tick and the playback point feeds the slot back, so a replayed
// race steers and brakes as it was driven. It is saved and loaded with the
// save state, as a file beside it.
//
// Slot of the current tick: the game's position word at 0xFFC8C0 (unsigned)
// minus 0xC9A0, as an unsigned 32-bit number; 0 to 9567 are slots, any other
// value (words below 0xC9A0 included) is none. Example: 0xC9A0 is slot 0,
// 0xEEFF slot 9567, 0xEF00 and 0xC99F none.
//
// File ("<state path>.analog"), exactly ANALOG_RECORD_BYTES bytes, no header:
//   offset 3 * i      entry i steering, signed
//   offset 3 * i + 1  entry i throttle
//   offset 3 * i + 2  entry i brake
// Example: a file whose bytes 30 to 32 are 0x81 0xFF 0x00 holds, for slot 10,
// steering -127, full throttle, no brake.
#pragma once
#include "analog/analog_input.h"
#include "core/patches.h"

#include <cstdint>

constexpr uint32_t ANALOG_RECORD_ENTRIES = 0x2560;    // 9568 slots
constexpr uint32_t ANALOG_RECORD_BYTES = ANALOG_RECORD_ENTRIES * sizeof(analog_input_t);
constexpr uint32_t GAME_RECORD_POSITION = 0xFFC8C0;   // the game's record position word
constexpr uint32_t GAME_RECORD_FIRST = 0xC9A0;        // position word of slot 0
constexpr uint32_t ANALOG_NO_SLOT = 0xFFFFFFFFu;

// The record, all zero at start. Lives for the whole run; written by
// on_record and analog_load_record, read by on_playback and analog_save_record.
extern analog_input_t record[ANALOG_RECORD_ENTRIES];

// The slot of a position word, or ANALOG_NO_SLOT.
uint32_t analog_record_slot(uint32_t position_word);
// The record point (patch at ANALOG_RECORD_POINT): live into the tick's slot
// when it has one, and into tick_controls in every case; runs the game's
// instruction there as usual.
uint32_t on_record(m68k_context_t *context, uint32_t address);
// The playback point (patch at ANALOG_PLAYBACK_POINT): the tick's slot (zeros
// without one) into tick_controls; runs the game's instruction as usual.
uint32_t on_playback(m68k_context_t *context, uint32_t address);
// Writes the whole record to a temporary file beside path, flushes it to disk
// and renames it over path: 1 only when all of it was written, else 0 with any
// earlier file at path left as it was.
int analog_save_record(const char *path);
// The first half of that: the whole record written and flushed to a new
// temporary file beside path, whose name goes to temp (temp_size bytes, at
// least ANALOG_TEMP_PATH_LIMIT for any path analog_save_record takes). 1 when
// written; the caller then puts it in place (file_replace) or removes it.
// 0 leaves no file behind.
int analog_save_record_aside(const char *path, char *temp, int temp_size);
constexpr int ANALOG_TEMP_PATH_LIMIT = 1108;   // a record path, ".XXXXXX" and the terminator
// Reads a file of exactly ANALOG_RECORD_BYTES bytes into the record: 1 on
// success; otherwise (missing, shorter, longer) the record becomes all zeros
// and 0. tick_recorded is cleared either way.
int analog_load_record(const char *path);
