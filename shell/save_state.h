// The save slot: "zelk.mds" beside the program, written and read by the
// core, with the analog record beside it as "zelk.mds.analog" (any state path
// p has its analog record at p + ".analog"). Each save or load shows a notice
// for a second and prints one line:
//   saved                 "State saved"      "state saved to <path>"
//   core or analog fails  "State not saved"  (no line), both files as before
//   loaded                "State loaded"     "state loaded from <path>"
//   analog record damaged "State loaded, its analog record is damaged"
//                         "state loaded from <path>", and on standard error
//                         "<path>.analog: not an analog record ..."
//   core rejects the file "No saved state"   (no line), nothing changed
// A save is all or nothing: both files are written to temporary files beside
// their places and only then renamed over the old pair.
// Loading also ends a running input record (with its comment line), loads
// the analog record (a missing one leaves it empty without a word; one of
// another size or a folder leaves it empty and is reported as above) and
// makes the scene capture forget every scene from before the load. Nothing
// else restarts: frame counters, pacing, settings and the audio queue go on.
#pragma once

constexpr const char *SAVE_SLOT_NAME = "zelk.mds";
constexpr const char *ANALOG_RECORD_SUFFIX = ".analog";
constexpr int ANALOG_RECORD_PATH_LIMIT = 1100;   // a state path and the suffix

// Saves the slot; 1 when both files were written, else 0.
int save_state(void);
// Loads the state at path; 1 when the core accepted it, else 0.
int load_state(const char *path);
