// S3M modules rendered by the engine's player and mixer at 22050 Hz mono, against libxmp
// with nearest-neighbour interpolation and libopenmpt at the same rate. The program's own
// module, and those given on the command line.
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cstdio>
#include <cstring>

#include "bench/anchors/anchors.h"
#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/player.h"

namespace {

const int kRate = 22050;
// Each timed render: ten seconds of music from the start of the module.
const int32_t kSamples = 10 * kRate;

// The mixer and the player as the game leaves them with the module attached.
void AttachOurs(AtrakModule* module) {
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, kRate);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakAttachModule(&g_atrakPlayer, &g_atrakMixer, module);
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
    std::vector<int16_t> buffer(2000);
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
        openmpt_module_set_repeat_count(mpt, -1);
        openmpt_module_set_render_param(mpt, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);

        xmp_module_info info;
        xmp_get_module_info(xmp, &info);
        int ourVoices = g_atrakPlayer.musicChannelCount;
        int xmpVoices = info.mod->chn;
        int mptVoices = openmpt_module_get_num_channels(mpt);

        auto ours = [&]() {
            AtrakStartAtOrder(&g_atrakPlayer, 0);
            for (int32_t done = 0; done < kSamples; done += int32_t(buffer.size()))
                AtrakRenderSamples(&g_atrakMixer, buffer.data(), int32_t(buffer.size()));
            return double(kSamples) / kRate;
        };
        auto withXmp = [&]() {
            xmp_restart_module(xmp);
            for (int32_t done = 0; done < kSamples; done += int32_t(buffer.size()))
                xmp_play_buffer(xmp, buffer.data(), int(buffer.size() * 2), 0);
            return double(kSamples) / kRate;
        };
        auto withOpenmpt = [&]() {
            openmpt_module_set_position_seconds(mpt, 0);
            for (int32_t done = 0; done < kSamples; done += int32_t(buffer.size()))
                openmpt_module_read_mono(mpt, kRate, buffer.size(), buffer.data());
            return double(kSamples) / kRate;
        };
        std::vector<BenchFigure> f = BenchTimeSides({ours, withXmp, withOpenmpt}, 7, 0.05);
        char work[128];
        std::snprintf(work, sizeof work, "render %s (%d voices)", BaseName(path).c_str(),
                      ourVoices);
        table->push_back(BenchRow{work, "libxmp nearest", BenchFormat(f[1], 1, true, "x rt"),
                                  BenchFormat(f[0], 1, true, "x rt"), f[1].median / f[0].median,
                                  ">= 1.5", ourVoices == xmpVoices});
        table->push_back(BenchRow{work, "libopenmpt", BenchFormat(f[2], 1, true, "x rt"),
                                  BenchFormat(f[0], 1, true, "x rt"), f[2].median / f[0].median, "",
                                  ourVoices == mptVoices});
        xmp_end_player(xmp);
        xmp_release_module(xmp);
        xmp_free_context(xmp);
        openmpt_module_destroy(mpt);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}
