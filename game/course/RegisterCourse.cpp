/*
 * Enters the course's component types in the platform's registry and binds one action name to a
 * particle burst. The two halves meet in MCollisionHandler: it is registered here as a type, and
 * the operations in its rules run through UiActions::Invoke, which is how a contact can reach the
 * bound burst. The lambda does not run during registration, only when its action is invoked.
 */
#include "game/GameComponents.h"
#include "game/course/BackWallHandler.h"
#include "game/course/Breakable.h"
#include "game/course/Debris.h"
#include "game/course/Draggable.h"
#include "game/course/FinishTrigger.h"
#include "game/course/FirstThroughGate.h"
#include "game/course/Gate.h"
#include "game/course/GateValueCycle.h"
#include "game/course/LayoutCursor.h"
#include "game/course/MCollisionHandler.h"
#include "game/course/PlaneHandler.h"
#include "game/course/Rotator.h"
#include "game/course/TargetFollow.h"
#include "game/course/Trampoline.h"
#include "game/course/Wardrobe.h"
#include "game/course/WheelController.h"
#include "game/course/WindZone.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/UiActions.h"

using namespace Pelk;

// The list is written out by hand: a further component type needs both its header among the
// includes and a Register line here.
void RegisterCourseComponents() {
    ComponentType::Register<Gate>();
    ComponentType::Register<FinishTrigger>();
    ComponentType::Register<WheelController>();
    ComponentType::Register<PlaneHandler>();
    ComponentType::Register<BackWallHandler>();
    ComponentType::Register<Breakable>();
    ComponentType::Register<MCollisionHandler>();
    ComponentType::Register<Rotator>();
    ComponentType::Register<TargetFollow>();
    ComponentType::Register<Wardrobe>();
    ComponentType::Register<LayoutCursor>();
    ComponentType::Register<Draggable>();
    ComponentType::Register<Debris>();
    ComponentType::Register<Trampoline>();
    ComponentType::Register<WindZone>();
    ComponentType::Register<GateValueCycle>();
    ComponentType::Register<FirstThroughGate>();
    // A bumper's contact rule bursts its particles.
    UiActions::Register<ParticleBurst>("ParticleBurst.Play",
                                       [](ParticleBurst& p, const UiActions::Arg&) { p.Play(); });
}
