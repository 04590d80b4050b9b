// Sound output: the queue bookkeeping and the continuous resampler, and the
// device through SDL's dummy driver (which plays nothing and drains the queue
// in real time once unpaused).
#include "shell/audio.h"
#include "core/core.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

static constexpr int N = 800;

static void reset_audio(int started)
{
    audio = audio_state_t{0, started, 0, UINT_MAX, 0, 0, 1.0, {0, 0}};
}

static std::vector<int16_t> ramp_frame(int n, int base)
{
    std::vector<int16_t> s(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; i++) {
        s[i * 2] = static_cast<int16_t>(base + i);
        s[i * 2 + 1] = static_cast<int16_t>(-base - i);
    }
    return s;
}

TEST(AudioStretch, QueueAtTargetGivesTheSameCountOut)
{
    reset_audio(1);
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    std::vector<int16_t> in = ramp_frame(N, 100);
    // From position 1.0 the first output is input(0) unchanged; then one
    // sample a step: 799 outputs this frame, the 800th comes first next frame.
    EXPECT_EQ(audio_stretch(3200 * 4, in.data(), N, out), 799);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], -100);
    EXPECT_EQ(out[798 * 2], 100 + 798);
    EXPECT_DOUBLE_EQ(audio.position, 0.0);
    EXPECT_EQ(audio.last[0], 100 + 799);
    EXPECT_EQ(audio.last[1], -100 - 799);
    std::vector<int16_t> next = ramp_frame(N, 2000);
    EXPECT_EQ(audio_stretch(3200 * 4, next.data(), N, out), N);
    // The first output of the frame is the previous frame's last sample.
    EXPECT_EQ(out[0], 100 + 799);
    EXPECT_EQ(out[2], 2000);
    EXPECT_EQ(audio.underruns, 0);
    EXPECT_EQ(audio.lowest_queue, 3200u);
    EXPECT_EQ(audio.highest_queue, 3200);
}

struct stretch_case_t {
    uint32_t queued_frames;
    int low, high;     // output frames over the long run, per 800 in
};

TEST(AudioStretch, CorrectionFollowsTheQueue)
{
    // Over 50 frames the count per frame averages 800 x (1 + 0.01 x error).
    const stretch_case_t cases[] = {{3200, 800, 800}, {0, 807, 809}, {6400, 791, 793}, {20000, 791, 793},
                                    {1600, 803, 805}, {4800, 795, 797}};
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    std::vector<int16_t> in = ramp_frame(N, 0);
    for (const stretch_case_t &c : cases) {
        // Before the start nothing is dropped, whatever the queue holds.
        reset_audio(0);
        audio.position = 0.0;
        long total = 0;
        const int frames = 50;
        for (int f = 0; f < frames; f++) {
            int made = audio_stretch(c.queued_frames * 4, in.data(), N, out);
            ASSERT_GE(made, c.low - 1) << c.queued_frames;
            ASSERT_LE(made, c.high + 1) << c.queued_frames;
            total += made;
        }
        double per_frame = static_cast<double>(total) / frames;
        EXPECT_GE(per_frame, c.low - 0.05) << c.queued_frames;
        EXPECT_LE(per_frame, c.high + 0.05) << c.queued_frames;
        EXPECT_EQ(audio.dropped, 0);
    }
}

TEST(AudioStretch, EmptyQueueAfterTheStartCountsUnderruns)
{
    reset_audio(1);
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    std::vector<int16_t> in = ramp_frame(N, 0);
    audio_stretch(5000 * 4, in.data(), N, out);
    audio_stretch(1000 * 4, in.data(), N, out);
    EXPECT_EQ(audio.lowest_queue, 1000u);
    audio_stretch(0, in.data(), N, out);
    audio_stretch(0, in.data(), N, out);
    EXPECT_EQ(audio.underruns, 2);
    EXPECT_EQ(audio.lowest_queue, 0u);
    EXPECT_EQ(audio.highest_queue, 5000);
    // Before the start an empty queue is no underrun.
    reset_audio(0);
    audio_stretch(0, in.data(), N, out);
    EXPECT_EQ(audio.underruns, 0);
    EXPECT_EQ(audio.lowest_queue, UINT_MAX);
}

TEST(AudioStretch, EmptyFrameKeepsTheResamplersState)
{
    reset_audio(1);
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    audio.position = 0.37;
    audio.last[0] = 1234;
    audio.last[1] = -4321;
    EXPECT_EQ(audio_stretch(0, nullptr, 0, out), 0);
    EXPECT_DOUBLE_EQ(audio.position, 0.37);
    EXPECT_EQ(audio.last[0], 1234);
    EXPECT_EQ(audio.last[1], -4321);
}

TEST(AudioStretch, DropsAtTheThresholdOnlyAfterTheStart)
{
    reset_audio(1);
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    std::vector<int16_t> in = ramp_frame(N, 7);
    audio.position = 0.25;
    EXPECT_EQ(audio_stretch(38404, in.data(), N, out), -1);
    EXPECT_EQ(audio_stretch(50000, in.data(), N, out), -1);
    EXPECT_EQ(audio.dropped, 2);
    // A dropped frame leaves the resampler where it was.
    EXPECT_DOUBLE_EQ(audio.position, 0.25);
    EXPECT_EQ(audio.last[0], 0);
    EXPECT_GT(audio_stretch(38403, in.data(), N, out), 0);
    EXPECT_EQ(audio.dropped, 2);
    EXPECT_EQ(audio.highest_queue, 50000 / 4);
    reset_audio(0);
    EXPECT_GT(audio_stretch(50000, in.data(), N, out), 0);
    EXPECT_EQ(audio.dropped, 0);
}

TEST(AudioStretch, SineStaysSmoothAcrossFrameBorders)
{
    // A 440 Hz sine cut into frames of uneven length, resampled at a short
    // queue: no output step may exceed the sine's own largest step (plus the
    // stretch and rounding), at frame borders as anywhere else.
    reset_audio(1);
    static int16_t out[AUDIO_STRETCH_LIMIT * 2];
    const double amplitude = 20000, w = 2 * M_PI * 440 / AUDIO_RATE;
    const double max_step = amplitude * w * 1.011 + 2;
    long t = 0;
    double previous = 0;
    bool have_previous = false;
    const int lengths[] = {800, 801, 799, 1, 0, 750, 2048, 64, 800};
    for (int round = 0; round < 3; round++) {
        for (int n : lengths) {
            std::vector<int16_t> in(static_cast<size_t>(n) * 2 + 2);
            for (int i = 0; i < n; i++, t++) {
                in[i * 2] = static_cast<int16_t>(std::lround(amplitude * std::sin(w * t)));
                in[i * 2 + 1] = static_cast<int16_t>(-in[i * 2]);
            }
            int made = audio_stretch(1000 * 4, in.data(), n, out);
            ASSERT_LE(made, AUDIO_STRETCH_LIMIT);
            for (int k = 0; k < made; k++) {
                if (have_previous) {
                    ASSERT_LE(std::fabs(out[k * 2] - previous), max_step) << "frame length " << n << " k " << k;
                }
                EXPECT_EQ(out[k * 2 + 1], -out[k * 2]);
                previous = out[k * 2];
                have_previous = true;
            }
        }
    }
}

// --- the device -------------------------------------------------------------------

class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        reset_audio(0);
    }
    void TearDown() override
    {
        if (audio.device)
            SDL_CloseAudioDevice(audio.device);
        reset_audio(0);
        SDL_Quit();
    }
};

TEST_F(AudioDevice, OpensPausedAndStartsAtTheTarget)
{
    testing::internal::CaptureStdout();
    open_audio();
    std::string line = testing::internal::GetCapturedStdout();
    ASSERT_NE(audio.device, 0u);
    EXPECT_EQ(line, "audio: dummy, 48000 Hz, 512 samples a buffer, default device\n");
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
    // Each frame's sound adds about 800 stereo frames; the fourth brings the
    // queue to the target and playback starts.
    core_audio_frame_count = N;
    for (int i = 0; i < N * 2; i++)
        core_audio_samples[i] = static_cast<int16_t>(i);
    for (int f = 0; f < 3; f++) {
        queue_audio();
        EXPECT_EQ(audio.started, 0) << f;
    }
    uint32_t queued = SDL_GetQueuedAudioSize(audio.device);
    EXPECT_GE(queued, 3u * (N - 10) * 4);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
    queue_audio();
    EXPECT_EQ(audio.started, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PLAYING);
    // The menu pauses and resumes it.
    audio_pause();
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
    audio_resume();
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PLAYING);
}

TEST_F(AudioDevice, StartsWhenTheQueueHoldsExactlyTheTarget)
{
    open_audio();
    ASSERT_NE(audio.device, 0u);
    // A frame without sound adds nothing, so the queue alone decides: one
    // stereo frame short of the target stays paused, the target itself starts.
    static int16_t silence[AUDIO_TARGET_FRAMES * 2];
    core_audio_frame_count = 0;
    ASSERT_EQ(SDL_QueueAudio(audio.device, silence, (AUDIO_TARGET_FRAMES - 1) * AUDIO_FRAME_BYTES), 0);
    queue_audio();
    EXPECT_EQ(audio.started, 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
    ASSERT_EQ(SDL_QueueAudio(audio.device, silence, AUDIO_FRAME_BYTES), 0);
    ASSERT_EQ(SDL_GetQueuedAudioSize(audio.device), static_cast<uint32_t>(AUDIO_TARGET_FRAMES * AUDIO_FRAME_BYTES));
    queue_audio();
    EXPECT_EQ(audio.started, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PLAYING);
}

TEST_F(AudioDevice, PauseBeforeTheStartLeavesTheDeviceAlone)
{
    open_audio();
    ASSERT_NE(audio.device, 0u);
    audio_resume();
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
}

TEST_F(AudioDevice, WithoutADeviceNothingIsCountedAndTheSummaryShowsZeros)
{
    core_audio_frame_count = N;
    queue_audio();
    EXPECT_EQ(audio.highest_queue, 0);
    testing::internal::CaptureStdout();
    audio_print_summary(59.92274340431231);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "audio: 0 underruns, queue 0.0 to 0.0 ms (target 66.7 ms), 0 frames dropped; "
              "final frame rate 59.923 fps\n");
    audio.lowest_queue = 1200;
    audio.highest_queue = 9600;
    audio.underruns = 3;
    audio.dropped = 2;
    testing::internal::CaptureStdout();
    audio_print_summary(60.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "audio: 3 underruns, queue 25.0 to 200.0 ms (target 66.7 ms), 2 frames dropped; "
              "final frame rate 60.000 fps\n");
}
