// Plays inputs of levels headless, one fresh engine a play, and says how each ended and what its
// characters touched on the way: the player behind tools/difficulty.
//
// Reads one play a line from standard input:
//   ID LEVEL FRAME:KIND:X:Y ...      KIND d (down), m (move) or u (up); pixels from the bottom left
// and writes one line a play, in the order read:
//   ID LEVEL result score frames touched   touched: KEY=COUNT,... (or -), KEY as in the object lines
// and, the first time a level plays, one line per course object it watches:
//   object LEVEL KEY KIND LABEL X Y Z
// Gates (g) count the characters they took, breakables (c) whether they broke, bumpers (b) the
// bursts they played, trampolines (t) their bounces, wind zones (w) the characters they caught. The same
// input gives the same line in any process and in any order.
//
// With --landing Y, each play's line ends with where the characters' hips first came down through
// the height Y (x,z;x,z;... in the order they came down), for laying out a course.
//
// Run: build/tools/play_drags/play_drags [--assets DIR] [--landing Y] < plays

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/course/Breakable.h"
#include "game/course/Gate.h"
#include "game/course/MCollisionHandler.h"
#include "game/course/Trampoline.h"
#include "game/course/WindZone.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleBurst.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/TextLabel.h"

using namespace Pelk;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLongestPlay = 40.0;

struct Play {
    std::string id;
    int level = 0;
    std::vector<Recording::Event> events;
};

// One line of standard input; false when it cannot be read.
bool ParsePlay(const std::string& line, Play& play) {
    std::istringstream in(line);
    if (!(in >> play.id >> play.level) || play.level < 1) return false;
    for (std::string item; in >> item;) {
        Recording::Event e;
        char kind = 0;
        float x = 0, y = 0;
        long long frame = 0;
        if (std::sscanf(item.c_str(), "%lld:%c:%f:%f", &frame, &kind, &x, &y) != 4) return false;
        e.frame = frame;
        if (kind == 'd')
            e.event.kind = InputEvent::Kind::PointerDown;
        else if (kind == 'm')
            e.event.kind = InputEvent::Kind::PointerMove;
        else if (kind == 'u')
            e.event.kind = InputEvent::Kind::PointerUp;
        else
            return false;
        e.event.position = {x, y};
        play.events.push_back(e);
    }
    return true;
}

// The names in object lines carry no spaces.
std::string OneWord(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

// What the play watches on the course, in the level's own order.
struct Watched {
    std::vector<Gate*> gates;
    std::vector<bool> gateWasActive;
    std::vector<Breakable*> breakables;
    std::vector<ParticleBurst*> bumpers;
    std::vector<bool> bumperWasPlaying;
    std::vector<Trampoline*> trampolines;
    std::vector<WindZone*> winds;
    std::map<std::string, int> counts;

    explicit Watched(SceneObject& level) {
        gates = level.GetComponentsInChildren<Gate>();
        breakables = level.GetComponentsInChildren<Breakable>();
        for (auto* rule : level.GetComponentsInChildren<MCollisionHandler>())
            if (auto* burst = rule->GetComponent<ParticleBurst>()) bumpers.push_back(burst);
        trampolines = level.GetComponentsInChildren<Trampoline>();
        winds = level.GetComponentsInChildren<WindZone>();
        gateWasActive.assign(gates.size(), true);
        bumperWasPlaying.assign(bumpers.size(), false);
    }

    // After each frame: a gate that went to rest took a character, a burst that began is a hit.
    void Frame() {
        for (std::size_t i = 0; i < gates.size(); ++i) {
            if (gateWasActive[i] && !gates[i]->isActive) ++counts["g" + std::to_string(i)];
            gateWasActive[i] = gates[i]->isActive;
        }
        for (std::size_t i = 0; i < bumpers.size(); ++i) {
            bool playing = bumpers[i]->isPlaying();
            if (playing && !bumperWasPlaying[i]) ++counts["b" + std::to_string(i)];
            bumperWasPlaying[i] = playing;
        }
    }

    std::string Touched() {
        for (std::size_t i = 0; i < breakables.size(); ++i)
            if (breakables[i]->broken()) counts["c" + std::to_string(i)] = 1;
        for (std::size_t i = 0; i < trampolines.size(); ++i)
            if (trampolines[i]->bounces() > 0) counts["t" + std::to_string(i)] = trampolines[i]->bounces();
        for (std::size_t i = 0; i < winds.size(); ++i)
            if (winds[i]->characters() > 0) counts["w" + std::to_string(i)] = winds[i]->characters();
        std::string out;
        for (const auto& [key, count] : counts)
            out += (out.empty() ? "" : ",") + key + "=" + std::to_string(count);
        return out.empty() ? "-" : out;
    }

    void Describe(int level) const {
        auto line = [level](const std::string& key, const char* kind, const std::string& label, Vector3 at) {
            std::printf("object %d %s %s %s %.2f %.2f %.2f\n", level, key.c_str(), kind,
                        label.empty() ? "-" : OneWord(label).c_str(), at.x, at.y, at.z);
        };
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const Gate& g = *gates[i];
            std::string label = g.Sign();
            if (g.isMover) label += "(moving)";
            line("g" + std::to_string(i), "gate", label, g.transform().position());
        }
        for (std::size_t i = 0; i < breakables.size(); ++i)
            line("c" + std::to_string(i), "breakable", breakables[i]->object().name,
                 breakables[i]->transform().position());
        for (std::size_t i = 0; i < bumpers.size(); ++i)
            line("b" + std::to_string(i), "bumper", bumpers[i]->object().name,
                 bumpers[i]->transform().position());
    }
};

// Where the characters' hips first come down through a height.
struct Landings {
    float height = 0.0f;
    /// Across z = depth instead, when set: where (x, y) the hips first pass it.
    bool across = false;
    std::vector<Ref<CharController>> seen;
    std::string where;

    void Frame(Engine& engine) {
        std::vector<CharController*> chars;
        for (auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(chars);
        for (CharController* c : chars) {
            if (!c->ragdollChar || !c->ragdollChar->activeSelf() || !c->ragdollHip) continue;
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            Vector3 at = c->ragdollHip->position();
            if (across ? at.z < height : (at.y > height || c->ragdollHip->velocity().y > 0.0f)) continue;
            seen.emplace_back(c);
            char text[48];
            std::snprintf(text, sizeof text, "%s%.1f,%.1f", where.empty() ? "" : ";", at.x,
                          across ? at.y : at.z);
            where += text;
        }
    }
};

void RunPlay(const Play& play, const std::string& assets, const float* landing, std::set<int>& described) {
    EngineOptions options = EngineOptions::Headless();
    if (!assets.empty()) options.assetsDir = assets;
    Engine engine(options);
    InstallDefaultModules(engine);
    // As `pelk-launch --level N` starts: the store says the level before it was won.
    Prefs::SetInt(SaveLoadManager::KEY_LEVEL, play.level - 1);
    engine.LoadSceneNow("Game");
    engine.input().AddSource(std::make_unique<RecordedInput>(play.events));
    // The level is made by the scene's first frame.
    Level* level = nullptr;
    while (!level && engine.frameCount() < 5) {
        engine.Step(kFrame);
        level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    }
    if (!level) {
        std::printf("%s none none 0 0 -\n", play.id.c_str());
        return;
    }
    Watched watched(level->object());
    if (described.insert(play.level).second) watched.Describe(play.level);
    Landings landings;
    if (landing) landings.height = *landing;
    landings.across = std::getenv("PLAY_DRAGS_ACROSS") != nullptr;
    while (!CurrentGameStatus().finished && engine.time() < kLongestPlay) {
        engine.Step(kFrame);
        watched.Frame();
        if (landing) landings.Frame(engine);
    }
    GameStatus s = CurrentGameStatus();
    std::printf("%s %s %s %s %lld %s%s%s\n", play.id.c_str(), s.level.c_str(), s.result.c_str(),
                s.score.c_str(), static_cast<long long>(engine.frameCount()), watched.Touched().c_str(),
                landing ? " " : "", landing ? (landings.where.empty() ? "-" : landings.where.c_str()) : "");
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    float landingHeight = 0.0f;
    const float* landing = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--landing" && i + 1 < argc) {
            landingHeight = std::strtof(argv[++i], nullptr);
            landing = &landingHeight;
        } else {
            std::fprintf(stderr, "usage: play_drags [--assets DIR] [--landing Y] < plays\n");
            return 64;
        }
    }
    RegisterGameComponents();
    std::set<int> described;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        Play play;
        if (!ParsePlay(line, play)) {
            std::fprintf(stderr, "play_drags: cannot read the play '%s'\n", line.c_str());
            return 64;
        }
        try {
            RunPlay(play, assets, landing, described);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "play_drags: level %d: %s\n", play.level, e.what());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
