// Sound output through SDL's audio queue; see audio.h.
#include "shell/audio.h"
#include "core/core.h"

#include <climits>
#include <cmath>
#include <cstdio>

// Starts with no device and playback not started, with lowest_queue at UINT_MAX so the first real
// queue reading replaces it, and with last at zero so the first frame's first output blends from
// silence.
audio_state_t audio = {0, 0, 0, UINT_MAX, 0, 0, 1.0, {0, 0}};

// One frame's resampled output, two samples per stereo frame; audio_stretch never writes more than
// AUDIO_STRETCH_LIMIT frames into it.
static int16_t stretched[AUDIO_STRETCH_LIMIT * 2];
static constexpr double MS_PER_SECOND = 1000.0;
static constexpr unsigned char FIRST_NON_ASCII = 0x80;

void open_audio(void)
{
    SDL_AudioSpec want = {}, have = {};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = AUDIO_BUFFER_SAMPLES;
    want.callback = nullptr;
    // With no allowed changes, SDL converts from the requested format, so queued data keeps the
    // want layout; have holds what the device actually runs at, which is what gets printed.
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.device == 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return;
    }
    char *name = nullptr;
    SDL_AudioSpec info;
    // On failure name is cleared, so neither the loop nor the printf reads it, and SDL_free then
    // gets null.
    if (SDL_GetDefaultAudioInfo(&name, &info, 0) != 0)
        name = nullptr;
    // Device names come from the system; keep the console line plain ASCII.
    for (char *p = name; p && *p; p++)
        if (static_cast<unsigned char>(*p) >= FIRST_NON_ASCII)
            *p = '?';
    const char *driver = SDL_GetCurrentAudioDriver();
    printf("audio: %s, %d Hz, %d samples a buffer, %s\n", driver ? driver : "none", have.freq,
           static_cast<int>(have.samples), name ? name : "default device");
    fflush(stdout);
    SDL_free(name);
}

// Queue accounting before a frame's sound is added; q in stereo frames.
static void count_queue(uint32_t q)
{
    // Before playback starts the queue is meant to be empty, so underruns and the lowest queue are
    // only counted afterwards.
    if (audio.started && q == 0) {
        audio.underruns++;
        audio.lowest_queue = 0;
    } else if (audio.started && q < audio.lowest_queue) {
        audio.lowest_queue = q;
    }
    if (q > static_cast<uint32_t>(audio.highest_queue))
        audio.highest_queue = static_cast<int>(q);
}

static int16_t blend(int16_t a, int16_t b, double f)
{
    return static_cast<int16_t>(std::lround(a * (1.0 - f) + b * f));
}

int audio_stretch(uint32_t queued_bytes, const int16_t *samples, int n, int16_t *out)
{
    uint32_t q = queued_bytes / AUDIO_FRAME_BYTES;
    count_queue(q);
    // A dropped frame leaves position and last untouched, so the next frame carries on from the
    // last frame that was kept.
    if (audio.started && queued_bytes >= AUDIO_DROP_BYTES) {
        audio.dropped++;
        return -1;
    }
    // Example: q 0 gives error 1 and step 1/1.01; q 6400 gives -1 and step 1/0.99; without the
    // clamp, q 9600 would give -2.
    double error = (AUDIO_TARGET_FRAMES - static_cast<double>(q)) / AUDIO_TARGET_FRAMES;
    // The queue is never below 0, so only a long queue needs the clamp.
    if (error < -1)
        error = -1;
    double step = 1.0 / (1.0 + AUDIO_CORRECTION * error);
    int made = 0;
    while (audio.position < n && made < AUDIO_STRETCH_LIMIT) {
        int i = static_cast<int>(audio.position);
        double f = audio.position - i;
        for (int ch = 0; ch < 2; ch++) {
            // At i 0 the earlier sample is the previous frame's last one, so output is continuous
            // across frames.
            int16_t before = i > 0 ? samples[(i - 1) * 2 + ch] : audio.last[ch];
            out[made * 2 + ch] = blend(before, samples[i * 2 + ch], f);
        }
        made++;
        audio.position += step;
    }
    // Keeps the fractional carry for the next frame: a position of 800.4 after 800 input frames
    // becomes 0.4.
    audio.position -= n;
    if (n > 0) {
        audio.last[0] = samples[(n - 1) * 2];
        audio.last[1] = samples[(n - 1) * 2 + 1];
    }
    return made;
}

void queue_audio(void)
{
    if (audio.device == 0)
        return;
    uint32_t bytes = SDL_GetQueuedAudioSize(audio.device);
    int made = audio_stretch(bytes, core_audio_samples, core_audio_frame_count, stretched);
    if (made < 0)
        return;
    if (made > 0)
        SDL_QueueAudio(audio.device, stretched, static_cast<Uint32>(made * AUDIO_FRAME_BYTES));
    // The queue size read before this frame plus the frames just made must reach the target before
    // playback starts.
    if (!audio.started && made + bytes / AUDIO_FRAME_BYTES >= static_cast<uint32_t>(AUDIO_TARGET_FRAMES)) {
        SDL_PauseAudioDevice(audio.device, 0);
        audio.started = 1;
    }
}

void audio_pause(void)
{
    if (audio.device != 0 && audio.started)
        SDL_PauseAudioDevice(audio.device, 1);
}

void audio_resume(void)
{
    if (audio.device != 0 && audio.started)
        SDL_PauseAudioDevice(audio.device, 0);
}

static double frames_ms(double frames)
{
    // For example, 3200 frames is about 66.7 ms.
    return frames * MS_PER_SECOND / AUDIO_RATE;
}

void audio_print_summary(double emulation_rate)
{
    // Before playback started no lowest queue was seen: shown as 0.
    unsigned lowest = audio.lowest_queue == UINT_MAX ? 0 : audio.lowest_queue;
    printf("audio: %d underruns, queue %.1f to %.1f ms (target %.1f ms), %d frames dropped; "
           "final frame rate %.3f fps\n",
           audio.underruns, frames_ms(lowest), frames_ms(audio.highest_queue), frames_ms(AUDIO_TARGET_FRAMES),
           audio.dropped, emulation_rate);
}
