/*
 * Runs a burst of paper pieces from a pool of copies of one template. OnStart fills the pool with
 * hidden copies, and Burst takes free ones through FreePiece, gives each a random path and starts
 * its fall. A tween moves the piece while OnFrame turns it, ages it and hides it when its fall
 * time is over. The active flag is what marks a piece as taken, so hiding it returns it to the
 * pool.
 */
#include "game/screens/Confetti.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

using namespace Pelk;

namespace {
const std::array<Color, 6> kPaper{Color(1.0f, 0.38f, 0.42f, 1.0f), Color(1.0f, 0.82f, 0.25f, 1.0f),
                                  Color(0.3f, 0.78f, 1.0f, 1.0f),  Color(0.45f, 0.9f, 0.45f, 1.0f),
                                  Color(0.75f, 0.5f, 1.0f, 1.0f),  Color(1.0f, 0.6f, 0.2f, 1.0f)};
}  // namespace

void Confetti::Reflect(FieldVisitor& v) {
    v("piece", piece);
    v("count", count);
    v("seconds", seconds);
}

void Confetti::OnCreate() {
    I = this;
}

void Confetti::OnStart() {
    // Made while the scene loads, so the winning frame makes no objects.
    if (!piece) return;
    Transform* parent = piece->transform().parent();
    // A negative count would turn into a huge size in the cast; as 0 it reserves nothing, and the
    // loop makes no copies.
    _pieces.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        SceneObject& p = Instantiate(*piece, parent);
        p.SetActive(false);
        _pieces.push_back({&p});
    }
}

Confetti::Piece& Confetti::FreePiece() {
    for (Piece& p : _pieces)
        if (p.object && !p.object->activeSelf()) return p;
    // Needs the template, which Burst has checked. Growing the vector may move its elements, so a
    // reference from an earlier call must not be kept.
    SceneObject& o = Instantiate(*piece, piece->transform().parent());
    o.SetActive(false);
    return _pieces.emplace_back(Piece{&o});
}

void Confetti::OnFrame() {
    const float dt = Time::deltaTime();
    for (Piece& p : _pieces) {
        SceneObject* o = p.object.Get();
        if (!o || !o->activeSelf()) continue;
        p.age += dt;
        o->transform().SetLocalEulerAngles({0.0f, 0.0f, p.turn0 + p.spin * std::min(p.age / p.fall, 1.0f)});
        if (p.age >= p.fall) o->SetActive(false);
    }
}

float Confetti::Random01() {
    // Its own sequence: the celebration must not shift the game's random numbers.
    _seed = _seed * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 fit a float exactly, so the result reaches 0 but stays below 1.
    return static_cast<float>(_seed >> 8) / 16777216.0f;
}

int Confetti::falling() const {
    int n = 0;
    if (!piece) return 0;
    if (Transform* parent = piece->transform().parent())
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            const SceneObject& o = parent->GetChild(i).object();
            if (&o != piece.Get() && o.name == piece->name && o.activeSelf() && !o.destroyPending()) ++n;
        }
    return n;
}

void Confetti::Burst() {
    Confetti* c = I.Get();
    if (!c || !c->piece) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (int k = 0; k < c->count; ++k) {
        Piece& piece = c->FreePiece();
        SceneObject& p = *piece.object;
        // Shown before the next FreePiece call, which would otherwise hand out this same piece
        // again.
        p.SetActive(true);
        if (auto* image = p.GetComponent<UiImage>())
            image->color = kPaper[static_cast<std::size_t>(k) % kPaper.size()];
        float x = w * c->Random01();
        // Starts 2 to 37 percent of the height above the top edge, so the pieces come in spread
        // out rather than in one line.
        float start = h * (1.02f + 0.35f * c->Random01());
        // With seconds at 2.6 a fall takes from 1.56 up to 2.6 seconds.
        float fall = c->seconds * (0.6f + 0.4f * c->Random01());
        float drift = (c->Random01() - 0.5f) * 0.3f * w;
        float spin = (c->Random01() - 0.5f) * 1400.0f;
        p.transform().SetPosition({x, start, 0.0f});
        p.transform().SetLocalEulerAngles({0.0f, 0.0f, 360.0f * c->Random01()});
        Tweens::Move(p.transform(), {x + drift, -0.08f * h, 0.0f}, fall).SetEase(Ease::InSine);
        // Turned and hidden by OnFrame.
        piece.turn0 = p.transform().localEulerAngles().z;
        piece.spin = spin;
        piece.fall = fall;
        // A reused piece still holds the age of its last fall, and OnFrame would hide it at once.
        piece.age = 0.0f;
    }
}
