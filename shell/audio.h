// Sound output: each emulated frame's sound (48000 Hz stereo, from the core)
// is queued to SDL's audio device from the main thread, with no callback. The
// loop may run the console at the display's rate, so the sound made per
// second drifts a little from what the device plays; the queue is held near
// AUDIO_TARGET_FRAMES by resampling each frame's sound up to 1 % faster or
// slower, by dropping a frame's sound when the queue has grown far too long,
// and by starting playback only once the queue first reaches its target.
//
// The resampler runs continuously across frames: position is the read point
// into the current frame's samples, where input(-1) is the previous frame's
// last sample, so the first output of a frame lies between the two frames.
// Example: with the queue exactly at its target the step is 1, and 800 input
// frames give 800 output frames; with an empty queue the step is 1 / 1.01 and
// 800 give about 808; with 6400 queued, 1 / 0.99 and about 792.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_BUFFER_SAMPLES = 512;
constexpr int AUDIO_TARGET_FRAMES = 3200;             // 66.7 ms
constexpr uint32_t AUDIO_DROP_BYTES = 38404;          // more than 9600 stereo frames
constexpr double AUDIO_CORRECTION = 0.01;             // at full error
constexpr int AUDIO_STRETCH_LIMIT = 2112;             // output frames of one emulated frame
constexpr int AUDIO_FRAME_BYTES = 4;                  // one stereo frame of 16-bit samples

// The audio state, for the whole run; changed only by this module.
struct audio_state_t {
    SDL_AudioDeviceID device;   // 0 when no device could be opened
    int started;                // 1 once playback has started; never back to 0
    int underruns;              // frames that found the queue empty after the start
    unsigned lowest_queue;      // stereo frames, after the start; UINT_MAX until then
    int highest_queue;          // stereo frames
    int dropped;                // emulated frames whose sound was thrown away
    double position;            // read position into the current frame's samples
    int16_t last[2];            // the previous frame's last sample (left, right)
};
extern audio_state_t audio;

// Opens the default device (48000 Hz, signed 16-bit, stereo, 512-sample
// buffers, paused) and prints "audio: ..." on standard output, or
// "no audio: ..." on standard error and stays silent.
void open_audio(void);
// Queues the latest emulated frame's sound (core_audio_samples); nothing
// without a device.
void queue_audio(void);
// The queue bookkeeping and resampling of one frame, apart from the device:
// queued_bytes is what the device holds, samples the frame's n stereo frames.
// Returns the output frames left in out (at most AUDIO_STRETCH_LIMIT), or -1
// when the frame's sound is dropped.
int audio_stretch(uint32_t queued_bytes, const int16_t *samples, int n, int16_t *out);
// The settings menu pauses playback while it is open and resumes it when it
// closes; both only act on an open device that has started.
void audio_pause(void);
void audio_resume(void);
// The exit line "audio: %d underruns, queue ... ms ...; final frame rate ...".
void audio_print_summary(double emulation_rate);
