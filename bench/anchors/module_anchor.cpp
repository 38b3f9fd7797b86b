// S3M modules rendered whole by the engine's player and mixer at 22050 Hz mono, against libxmp
// and libopenmpt at the same rate at their fastest settings (nearest-neighbour interpolation,
// no filters or volume ramps). The program's own module, and those given on the command line.
//
// A whole song runs from the first order until the player comes back to a row it has played;
// every side renders as many samples. Before timing, the sides must agree on the song: the
// same voices and the same length (within a row, or a little more, see kSongSlack); and the
// engine's render of the whole song must be, sample for sample, what the mixing as the engine
// defines it gives, one output sample and one channel at a time.
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/anchors/anchors.h"
#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/player.h"

namespace {

const int kRate = 22050;
const int kBlock = 2000; // the wave buffer's samples
// How far the song's length may stray from another side's when the difference is more than a
// row: a few rows of a command the engine's player does not carry out (its commands are A to
// H, K, O and T), not a different walk through the orders.
const double kSongSlack = 0.03;

// The mixer and the player as the game leaves them with the module attached.
void AttachOurs(AtrakModule* module) {
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, kRate);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakAttachModule(&g_atrakPlayer, &g_atrakMixer, module);
}

// The song's end as the engine's player reaches it: the first row played a second time.
struct SongEnd {
    std::vector<bool> played; // by order position x 64 + row
    int64_t samples;          // rendered when the row came round again; 0 until then
    int64_t rendered;
};
SongEnd s_end;

int32_t SongTick(AtrakMixer* mixer, void* user, int32_t samplesSinceTick) {
    s_end.rendered += samplesSinceTick;
    int32_t next = AtrakOnTick(mixer, user, samplesSinceTick);
    const AtrakPlayer* p = static_cast<const AtrakPlayer*>(user);
    if (p->tick == 0 && s_end.samples == 0) {
        size_t at = size_t(p->orderPosition) * ATRAK_ROWS + size_t(p->row);
        if (at >= s_end.played.size()) s_end.played.resize(at + 1);
        if (s_end.played[at])
            s_end.samples = s_end.rendered;
        else
            s_end.played[at] = true;
    }
    return next;
}

// The samples of the whole song from its start, or 0 when no row came round again within an
// hour of music.
int64_t OurSongLength(void) {
    AtrakStartAtOrder(&g_atrakPlayer, 0);
    AtrakSetTickCallback(&g_atrakMixer, SongTick, &g_atrakPlayer);
    s_end = SongEnd{};
    std::vector<int16_t> buffer(kBlock);
    for (int64_t done = 0; s_end.samples == 0 && done < 3600LL * kRate; done += kBlock)
        AtrakRenderSamples(&g_atrakMixer, buffer.data(), kBlock);
    AtrakSetTickCallback(&g_atrakMixer, AtrakOnTick, &g_atrakPlayer);
    return s_end.samples;
}

// The mixing as the engine defines it, one output sample at a time over every channel: what
// the engine's faster loops must give.
void ModelRender(AtrakMixer* m, int16_t* out, int32_t count) {
    int32_t channels = m->channels;
    int32_t scale = 256 / channels;
    for (int32_t i = 0; i < count; ++i) {
        int32_t acc = 0;
        for (int32_t k = 0; k < channels; ++k) {
            AtrakChannel* c = &m->channel[k];
            if (!c->currentPtr) continue;
            int32_t s = (int32_t(*c->currentPtr) - 128) * c->volume;
            acc += (3 * s + c->previousValue) / 4;
            c->fraction += c->step;
            if (c->fraction >= 65536) {
                c->previousValue = s;
                uintptr_t advance = uintptr_t(c->fraction >> 16);
                c->fraction &= 0xFFFF;
                if (advance < uintptr_t(c->playingEndPtr - c->currentPtr))
                    c->currentPtr += advance;
                else
                    c->currentPtr = c->playingLoopPtr;
            }
        }
        int32_t v = (acc * scale) >> 6;
        out[i] = int16_t(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
    }
}

// The model's render with the player's ticks at the same sample positions as AtrakRenderSamples.
void ModelSamples(AtrakMixer* m, int16_t* out, int32_t count) {
    while (count > 0) {
        if (m->samplesUntilTick <= 0) {
            int32_t next = m->tickCallback(m, m->tickUser, m->samplesSinceTick);
            m->samplesUntilTick = next > 0 ? next : 1;
            m->samplesSinceTick = 0;
            continue;
        }
        int32_t n = count < m->samplesUntilTick ? count : m->samplesUntilTick;
        ModelRender(m, out, n);
        m->samplesUntilTick -= n;
        m->samplesSinceTick += n;
        out += n;
        count -= n;
    }
}

// Whether the engine renders the whole song as the model does.
bool RendersAsModelled(int64_t samples) {
    std::vector<int16_t> ours(kBlock), model(kBlock);
    AtrakStartAtOrder(&g_atrakPlayer, 0);
    // Both from the same state: a new note keeps its channel's fraction.
    const AtrakMixer mixer = g_atrakMixer;
    const AtrakPlayer player = g_atrakPlayer;
    std::vector<int16_t> all;
    all.reserve(size_t(samples));
    for (int64_t done = 0; done < samples; done += kBlock) {
        AtrakRenderSamples(&g_atrakMixer, ours.data(), kBlock);
        all.insert(all.end(), ours.begin(), ours.end());
    }
    g_atrakMixer = mixer;
    g_atrakPlayer = player;
    for (int64_t done = 0; done < samples; done += kBlock) {
        ModelSamples(&g_atrakMixer, model.data(), kBlock);
        if (std::memcmp(model.data(), all.data() + done, kBlock * sizeof(int16_t)) != 0)
            return false;
    }
    return true;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void BenchModules(const std::vector<std::string>& modules, std::vector<BenchRow>* table) {
    std::string home = TestStartPlatform("");
    std::vector<std::string> paths = {PAVONIX_SOURCE_DIR "/resources/music/pavonix-music.s3m"};
    paths.insert(paths.end(), modules.begin(), modules.end());
    std::vector<int16_t> buffer(kBlock);
    for (const std::string& path : paths) {
        std::string bytes = TestReadFile(path);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
        bool loaded =
            !bytes.empty() &&
            LoadTestModule(&g_atrakModule, std::vector<uint8_t>(bytes.begin(), bytes.end()), home);
        xmp_context xmp = xmp_create_context();
        loaded = loaded && xmp_load_module_from_memory(xmp, bytes.data(), long(bytes.size())) == 0;
        openmpt_module* mpt =
            loaded
                ? openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr)
                : nullptr;
        if (!loaded || !mpt) {
            std::printf("bench: %s could not be loaded by every side; left out\n", path.c_str());
            xmp_free_context(xmp);
            continue;
        }
        AttachOurs(&g_atrakModule);
        xmp_start_player(xmp, kRate, XMP_FORMAT_MONO);
        xmp_set_player(xmp, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
        xmp_set_player(xmp, XMP_PLAYER_DSP, 0); // no lowpass filter
        openmpt_module_select_subsong(mpt, 0);
        openmpt_module_set_repeat_count(mpt, -1);
        openmpt_module_set_render_param(mpt, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        openmpt_module_set_render_param(mpt, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);

        xmp_module_info info;
        xmp_get_module_info(xmp, &info);
        xmp_frame_info frame;
        xmp_get_frame_info(xmp, &frame);
        int ourVoices = g_atrakPlayer.musicChannelCount;
        int xmpVoices = info.mod->chn;
        int mptVoices = openmpt_module_get_num_channels(mpt);
        // The song's length on every side, and a row's at the song's start, in seconds.
        const int64_t samples = OurSongLength();
        const double ourSeconds = double(samples) / kRate;
        const double xmpSeconds = 1e-3 * frame.total_time;
        const double mptSeconds = openmpt_module_get_duration_seconds(mpt);
        const double row = double(g_atrakPlayer.speed) * g_atrakPlayer.samplesPerTick / kRate;
        auto sameSong = [&](double seconds) {
            return std::fabs(seconds - ourSeconds) <= std::max(row, kSongSlack * seconds);
        };
        bool modelled = samples > 0 && RendersAsModelled(samples);
        if (!modelled || std::fabs(xmpSeconds - ourSeconds) > row ||
            std::fabs(mptSeconds - ourSeconds) > row)
            std::printf("bench: %s: the song lasts %.2f s (libxmp %.2f s, libopenmpt %.2f s)%s\n",
                        BaseName(path).c_str(), ourSeconds, xmpSeconds, mptSeconds,
                        modelled ? "" : "; the render is not as modelled");

        auto ours = [&]() {
            AtrakStartAtOrder(&g_atrakPlayer, 0);
            for (int64_t done = 0; done < samples; done += int32_t(buffer.size()))
                AtrakRenderSamples(&g_atrakMixer, buffer.data(), int32_t(buffer.size()));
            return ourSeconds;
        };
        auto withXmp = [&]() {
            xmp_restart_module(xmp);
            for (int64_t done = 0; done < samples; done += int32_t(buffer.size()))
                xmp_play_buffer(xmp, buffer.data(), int(buffer.size() * 2), 0);
            return ourSeconds;
        };
        auto withOpenmpt = [&]() {
            openmpt_module_set_position_seconds(mpt, 0);
            for (int64_t done = 0; done < samples; done += int32_t(buffer.size()))
                openmpt_module_read_mono(mpt, kRate, buffer.size(), buffer.data());
            return ourSeconds;
        };
        std::vector<BenchFigure> f = BenchTimeSides({ours, withXmp, withOpenmpt}, 7, 0.05);
        char work[128];
        std::snprintf(work, sizeof work, "render %s whole (%d voices, %.0f s)",
                      BaseName(path).c_str(), ourVoices, ourSeconds);
        table->push_back(BenchRow{work, "libxmp nearest", BenchFormat(f[1], 1, true, "x rt"),
                                  BenchFormat(f[0], 1, true, "x rt"), f[1].median / f[0].median,
                                  ">= 3.0",
                                  modelled && ourVoices == xmpVoices && sameSong(xmpSeconds)});
        table->push_back(BenchRow{work, "libopenmpt", BenchFormat(f[2], 1, true, "x rt"),
                                  BenchFormat(f[0], 1, true, "x rt"), f[2].median / f[0].median, "",
                                  modelled && ourVoices == mptVoices && sameSong(mptSeconds)});
        xmp_end_player(xmp);
        xmp_release_module(xmp);
        xmp_free_context(xmp);
        openmpt_module_destroy(mpt);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}
