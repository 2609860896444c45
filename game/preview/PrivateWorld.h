#pragma once

#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

/// What the two trajectory previews share: their private scene with its own physics world, the
/// copies of the course's obstacles in it, and the ghost that each simulation steps.
namespace PrivateWorld {

using CopyList = std::vector<std::pair<Pelk::Ref<Pelk::Transform>, Pelk::Ref<Pelk::Transform>>>;

/// A new scene with a physics world of its own, stepped only by code, its ghost flying free
/// wherever it can reach nothing (see PhysicsWorld::SetFreeFlight).
Pelk::Scene& CreateScene(const char* name);
/// Unloads a private scene, unless the engine has already let it go (at shutdown).
void ReleaseScene(Pelk::Scene*& scene);

/// Copies each direct child of `obstaclesParent`, in order, at its world pose into `scene`, with
/// the renderer of the copy's root switched off and the components that react to contacts and
/// triggers disabled (a ghost must not break, count or score anything). Each pair of obstacle and copy is
/// appended to `copies` (when given) for the obstacles not marked static.
void CopyObstacles(Pelk::Transform& obstaclesParent, Pelk::Scene& scene, CopyList* copies);
/// Copies one obstacle so.
void CopyObstacle(Pelk::Transform& obstacle, Pelk::Scene& scene, CopyList* copies);

/// Puts every copy where its obstacle is now, shown or put away as it is. A pair whose obstacle has gone is
/// dropped, with its copy, instead of being followed.
void SyncCopies(CopyList& copies);

/// Makes `ghost` (a copy of `original`) as a fresh copy placed at `pos` with no rotation would
/// be: every part back at its template pose, bodies at rest. It stays inactive.
void ResetGhost(Pelk::SceneObject& ghost, const Pelk::SceneObject& original, Pelk::Vector3 pos);

/// Steps `world` `steps` fixed steps (none when below one) and writes where `at` is after each
/// into `line`, which then holds exactly those points.
void TraceLine(Pelk::PhysicsWorld& world, Pelk::LineRenderer& line, int steps, const Pelk::Transform& at);

}  // namespace PrivateWorld
