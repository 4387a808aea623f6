// TRun's steps for the frame-grabbing engine.
#include "player/video/dspack_run.h"

#include <algorithm>

#include "directshow/ds_util.h"
#include "directshow/filter_graph.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/playback/run.h"
#include "player/video/dspack.h"
#include "player/video/form4.h"

using namespace directshow;

platform::MediaFailure FailureOfResult(HRESULT result) {
    switch (result) {
    case HRESULT_FILE_NOT_FOUND: return platform::MediaFailure::NotFound;
    case VFW_E_UNSUPPORTED_STREAM: return platform::MediaFailure::Unsupported;
    case VFW_E_CANNOT_RENDER: return platform::MediaFailure::NoDecoder;
    default: return platform::MediaFailure::Failed;
    }
}

// Gets the run's engine, opens the file and runs it. A size of zero on either side skips the video
// window, but the graph still runs. On failure only, the reason and its class are written: graph
// errors are classed by their code, other exceptions as Failed.
bool OpenFrameEngine(TRun& run, const QString& path, QString* reason, platform::MediaFailure* failure) {
    try {
        TDspack* engine = RunDspack(&run, true);
        engine->Open(path);
        const QSize size = engine->VideoSize;
        if (size.width() > 0 && size.height() > 0) {
            run.VideoWidth = size.width();
            run.VideoHeight = size.height();
            run.VideoOpen = true;
            Ctrl->Display->BuildVideoWindow(true);
            // The setting's 1 is the picture as it comes, 0 the frame filters.
            engine->SetRatePriority(Ctrl->ReadInteger(QStringLiteral("RatePriority"), 1) ? 0 : 1);
            if (Form4) {
                Form4->update();
                // The window shows only when VideoControl's eighth character is '1'; a shorter
                // string hides it.
                Form4->setVisible(run.VideoControl.size() >= 8 && run.VideoControl.at(7) == u'1');
            }
        }
        engine->Run();
        return true;
    } catch (const EDirectShowException& error) {
        *reason = QString::fromUtf8(error.what());
        *failure = FailureOfResult(error.ErrorCode());
        return false;
    } catch (const std::exception& error) {
        *reason = QString::fromUtf8(error.what());
        *failure = platform::MediaFailure::Failed;
        return false;
    }
}

int FrameEngineLength(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    // With no engine the length reads as 0.
    return engine ? engine->LengthMs() : 0;
}

int FrameEnginePosition(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    // Without an engine the run's stored position stands. An ended engine reports the full length,
    // so a 60000 ms file reads 60000 at its end.
    if (!engine) return run.Position;
    return engine->Ended ? run.Length : engine->GetPosition(run.Length);
}

bool FrameEnginePlays(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    FilterState state = FilterState::State_Stopped;
    // Only an S_OK answer with Running counts as playing; any other result reads as not playing.
    return engine && engine->Graph()->GetState(0, &state) == S_OK && state == FilterState::State_Running;
}

bool FrameEngineEnded(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    return engine && engine->Ended;
}

void FrameEnginePause(TRun& run, bool resume) {
    TDspack* engine = RunDspack(&run, false);
    if (!engine) return;
    try {
        resume ? engine->Run() : engine->Pause();
    } catch (const std::exception&) {
        // A graph that cannot change state keeps playing as it was.
    }
}

qint64 FrameEngineSeekBy(TRun& run, int delta) {
    TDspack* engine = RunDspack(&run, false);
    if (!engine) return -1;
    // Clearing Ended makes the position come from the graph again after a seek back from the end.
    engine->Ended = false;
    // With length 60000 and position 58000, a delta of +5000 clamps to 60000 and a delta of -70000
    // clamps to 0.
    const qint64 target = std::clamp<qint64>(qint64(engine->GetPosition(run.Length)) + delta, 0, run.Length);
    engine->SetPosition(int(target), run.Length);
    return target;
}

void StopFrameEngine(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    if (!engine) return;
    try {
        engine->Stop();
    } catch (const std::exception&) {
        // When Stop throws, the held image is still freed.
        engine->FreeImage();
    }
}

bool StartedFrameEngine(TRun& run) {
    TDspack* engine = RunDspack(&run, false);
    // The extension plus "." is looked up in the list, so ".mpg" matches as ".mpg." but ".mp" does
    // not. An empty extension is refused first, since "." alone would match.
    if (!engine || engine->Extension.isEmpty() || !QStringLiteral(".dat.mpg.mpeg.").contains(engine->Extension + u'.')) return false;
    engine->SetAudioMode(Ctrl->ReadInteger(QStringLiteral("AudioMode"), 0));
    return true;
}
