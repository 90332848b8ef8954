// The feedback replay's two older sets: ".previous-2" is dropped, ".previous-1" becomes ".previous-2"
// and the current set ".previous-1", each set a main file and its sidecars. A journal beside the replay
// ("<path>.rotation") names the phase under way, so a rotation cut short by a kill is finished at the
// next begin and no set loses a file. Writer thread only.
#pragma once
#include <cstdint>
#include <string>

namespace vantor::diagnostics {

// The changes on disk of one begin, counted. VANTOR_DIAGNOSTICS_TEST_BEGIN_KILL_STEP=N kills the process
// (SIGKILL) right after the N-th, so tests can stop a begin at each of its steps.
struct ReplayBeginSteps {
    uint64_t kill_at = 0; // 0: never
    uint64_t done = 0;
    void step();
};

// Finishes a journaled rotation, drops sets that hold nothing (an empty main file, sidecars without
// one), then moves the current set aside when there is one. A symlinked name stays a link: the file
// it names is moved or replaced, as the atomic store does. false with why set: something other than
// a regular file at one of the names (a folder, FIFO, socket, device, link loop), a main file or
// journal that is not ours, or a step that failed; nothing that is not ours was moved or removed.
bool replay_rotate(const std::string& path, ReplayBeginSteps& steps, std::string* why);

} // namespace vantor::diagnostics
